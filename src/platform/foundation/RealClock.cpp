#include "RealClock.h"

#include "Timer.h"

#include <QTimer>

namespace velunto::foundation {

RealClock::RealClock()
{
    m_elapsed.start();
}

RealClock::~RealClock()
{
    qDeleteAll(m_backing);
}

void RealClock::arm(Timer *timer, qint64 dueMs)
{
    QTimer *&backing = m_backing[timer];
    if (!backing) {
        backing = new QTimer;
        backing->setSingleShot(true);
        backing->setTimerType(Qt::PreciseTimer);
        QObject::connect(backing, &QTimer::timeout, timer, [timer] { timer->fire(); });
    }
    backing->start(int(qMax<qint64>(0, dueMs - nowMs())));
}

void RealClock::disarm(Timer *timer)
{
    // Stopped now: a backing timer already due would otherwise still fire before its deletion.
    if (QTimer *backing = m_backing.take(timer)) {
        backing->stop();
        backing->deleteLater();
    }
}

} // namespace velunto::foundation
