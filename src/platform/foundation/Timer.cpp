#include "Timer.h"

#include "Clock.h"

#include <QPointer>

namespace velunto::foundation {

Timer::Timer(QObject *parent) : QObject(parent) {}

Timer::~Timer()
{
    stop();
}

void Timer::start()
{
    stop();
    m_clock = &Clock::current();
    m_clock->arm(this, m_clock->nowMs() + m_intervalMs);
}

void Timer::start(int ms)
{
    setInterval(ms);
    start();
}

void Timer::stop()
{
    if (m_clock) {
        Clock *clock = m_clock;
        m_clock = nullptr;
        clock->disarm(this);
    }
}

void Timer::fire()
{
    // A stopped timer never fires, whatever its clock still had queued.
    if (!m_clock)
        return;
    if (m_repeating) {
        // Re-arm before running the callback so that the callback may stop the timer.
        Clock *clock = m_clock;
        clock->arm(this, clock->nowMs() + qMax(1, m_intervalMs));
    } else {
        // Done with its clock: the real clock lets go of what backed it (a timer made later at the same
        // address would otherwise find it, no longer connected).
        Clock *clock = m_clock;
        m_clock = nullptr;
        clock->disarm(this);
    }
    // The callback may destroy this timer (through its parent); touch nothing of it afterwards then.
    QPointer<Timer> self(this);
    if (m_callback) {
        auto callback = m_callback;
        callback();
    }
    if (!self)
        return;
    emit timeout();
    if (self && m_deleteAfterFire && !m_repeating)
        deleteLater();
}

Timer *Timer::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    auto *timer = new Timer(context);
    timer->m_deleteAfterFire = true;
    timer->setCallback(std::move(fn));
    timer->start(ms);
    return timer;
}

} // namespace velunto::foundation
