#pragma once

#include "Clock.h"

#include <QElapsedTimer>
#include <QHash>

class QTimer;

namespace velunto::foundation {

// Real time, with each armed Timer backed by a QTimer on the event loop.
class RealClock final : public Clock
{
public:
    RealClock();
    ~RealClock() override;

    qint64 nowMs() const override { return m_elapsed.elapsed(); }
    QDateTime currentDateTime() const override { return QDateTime::currentDateTime(); }

protected:
    void arm(Timer *timer, qint64 dueMs) override;
    void disarm(Timer *timer) override;

private:
    QElapsedTimer m_elapsed;
    QHash<Timer *, QTimer *> m_backing;
};

} // namespace velunto::foundation
