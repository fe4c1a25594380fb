#include "EventWait.h"

#include "platform/foundation/VirtualClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace velunto::testing {

void processEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void advance(foundation::VirtualClock &clock, int ms)
{
    clock.advance(ms);
    processEvents();
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    processEvents();
    if (condition())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    // The loop wakes for every event; the tick only bounds how long a condition that no event changes
    // (a file on disk, a process) goes unchecked.
    QTimer tick;
    tick.setInterval(5);
    bool held = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        held = condition();
        if (held || deadline.hasExpired())
            loop.quit();
    });
    tick.start();
    loop.exec();
    return held;
}

} // namespace velunto::testing
