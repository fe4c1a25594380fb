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
// on the event loop, never on a fixed sleep. The bound only ends a wait for what never comes: a loaded
// machine (the whole suite at -j8) can take seconds over a sandbox reply.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);

// Handles the events posted so far, views deleted later included.
void processEvents();

} // namespace velunto::testing
