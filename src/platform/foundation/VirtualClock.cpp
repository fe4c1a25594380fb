/*
 * A clock whose time moves only through advance. Armed timers wait in a map ordered by due time
 * and then by arming order. advance fires them in that order, setting now to each one's due time
 * first. Constructing the clock installs it; destroying it stops what is queued and uninstalls it
 * if it is still current.
 */
#include "VirtualClock.h"

#include "Timer.h"

namespace velunto::foundation {

VirtualClock::VirtualClock(const QDateTime &start) : m_start(start)
{
    Clock::install(this);
}

VirtualClock::~VirtualClock()
{
    // Timers still armed here would point at a dead clock.
    while (!m_queue.empty())
        m_queue.begin()->second->stop();
    if (&Clock::current() == this)
        Clock::install(nullptr);
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_nowMs + qMax<qint64>(0, ms);
    // The first entry is read again each round, because a fired timer may arm or disarm others. A
    // repeating 100 ms timer armed at 0 and advanced 250 fires at 100 and 200, and now ends at
    // 250.
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        auto first = m_queue.begin();
        Timer *timer = first->second;
        // qMax keeps time from going back when a timer was armed due before now.
        m_nowMs = qMax(m_nowMs, first->first.first);
        m_queue.erase(first);
        timer->fire();
    }
    m_nowMs = target;
}

void VirtualClock::arm(Timer *timer, qint64 dueMs)
{
    // Drops any earlier entry, so each timer is queued once at most.
    disarm(timer);
    m_queue.emplace(std::make_pair(dueMs, m_sequence++), timer);
}

void VirtualClock::disarm(Timer *timer)
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->second == timer) {
            m_queue.erase(it);
            return;
        }
    }
}

} // namespace velunto::foundation
