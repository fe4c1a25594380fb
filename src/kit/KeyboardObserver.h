#pragma once

#include <QtGlobal>
#include <functional>

class QObject;

namespace velunto::kit {

// Follows the window's keyboard notices for a screen that moves its views with the keyboard. The notices
// come from inside focus changes (even while the window closes), so the screen hears of them right after,
// from the event loop, and never once `observer` is gone.
class KeyboardObserver
{
public:
    // `shown` gets the keyboard's height in points.
    static void observe(QObject *observer, std::function<void(qreal)> shown, std::function<void()> hidden);
    // Ends the observations of `observer` (notices already on their way still arrive).
    static void stop(QObject *observer);
};

} // namespace velunto::kit
