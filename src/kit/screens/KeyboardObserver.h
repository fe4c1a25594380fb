#pragma once

#include "platform/foundation/NotificationObservation.h"

#include <QtGlobal>
#include <functional>

class QObject;

namespace velunto::kit {

// Follows the window's keyboard notices for a screen that moves its views with the keyboard; the screen
// keeps it as a member, so the observations end with the screen's destructor. The notices come from inside
// focus changes (even while the window closes), so the screen hears of them right after, from the event
// loop, and never once `context` is gone.
class KeyboardObserver
{
public:
    // Starts (or restarts) following the notices; `shown` gets the keyboard's height in points.
    void observe(QObject *context, std::function<void(qreal)> shown, std::function<void()> hidden);
    // Ends the observations (notices already on their way still arrive).
    void stop();

private:
    foundation::NotificationObservation m_shownObservation;
    foundation::NotificationObservation m_hiddenObservation;
};

} // namespace velunto::kit
