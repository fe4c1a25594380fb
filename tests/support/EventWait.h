#pragma once

#include <functional>

namespace velunto::foundation {
class VirtualClock;
}

namespace velunto::testing {

// Moves the virtual clock forward (firing what falls due) and then handles the events that posted, views
// deleted later included.
void advance(foundation::VirtualClock &clock, int ms);

// Handles events until `condition` holds (true) or `timeoutMs` of real time have passed (false). It waits
// on the event loop, never on a fixed sleep.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

// Handles the events posted so far, views deleted later included.
void processEvents();

} // namespace velunto::testing
