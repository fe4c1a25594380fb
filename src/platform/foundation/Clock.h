#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace velunto::foundation {

class Timer;

// The source of time for everything the app schedules. Production runs on the real clock; tests install
// a VirtualClock and advance it by hand, so timers, delayed calls and animations are deterministic.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds on a monotonic scale (only differences mean anything).
    virtual qint64 nowMs() const = 0;
    // Wall-clock date and time, in local time.
    virtual QDateTime currentDateTime() const = 0;

    // The clock in use. Never null.
    static Clock &current();
    // Makes `clock` current (nullptr restores the real clock). The caller keeps ownership.
    static void install(Clock *clock);

protected:
    friend class Timer;
    virtual void arm(Timer *timer, qint64 dueMs) = 0;
    virtual void disarm(Timer *timer) = 0;
};

} // namespace velunto::foundation
