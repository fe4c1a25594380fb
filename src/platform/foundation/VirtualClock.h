#pragma once

#include "Clock.h"

#include <map>
#include <utility>

namespace velunto::foundation {

// A clock that moves only when told to. Installing it makes it current for everything scheduled afterwards;
// destroying it restores the real clock.
class VirtualClock final : public Clock
{
public:
    explicit VirtualClock(const QDateTime &start = QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    ~VirtualClock() override;

    qint64 nowMs() const override { return m_nowMs; }
    QDateTime currentDateTime() const override { return m_start.addMSecs(m_nowMs); }
    void setCurrentDateTime(const QDateTime &dateTime) { m_start = dateTime.addMSecs(-m_nowMs); }

    // Moves time forward by `ms`, firing every timer that falls due on the way, in order.
    void advance(qint64 ms);
    // Fires what is due now without moving time.
    void runDue() { advance(0); }
    // Number of armed timers.
    int pendingCount() const { return int(m_queue.size()); }

protected:
    void arm(Timer *timer, qint64 dueMs) override;
    void disarm(Timer *timer) override;

private:
    QDateTime m_start;
    qint64 m_nowMs = 0;
    quint64 m_sequence = 0;
    // (due time, arming order) -> timer: equal due times fire in the order they were armed.
    std::map<std::pair<qint64, quint64>, Timer *> m_queue;
};

} // namespace velunto::foundation
