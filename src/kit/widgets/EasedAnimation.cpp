/*
 * Drives an eased 0-to-1 progress with a repeating 16 ms timer. start() records the clock time and
 * installs a callback that turns elapsed time into progress, clamps it at 1, stops the timer there
 * and hands the eased value to the step.
 */
#include "EasedAnimation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

namespace velunto::kit {

EasedAnimation::EasedAnimation(QObject *parent) : QObject(parent), m_timer(new foundation::Timer(this))
{
    m_timer->setInterval(kFrameMs);
    m_timer->setRepeating(true);
}

void EasedAnimation::start(int durationMs, std::function<void(qreal progress)> step)
{
    m_timer->stop();
    const qint64 startMs = foundation::Clock::current().nowMs();
    m_timer->setCallback([this, durationMs, startMs, step = std::move(step)] {
        const qreal t =
            qMin<qreal>(1, qreal(foundation::Clock::current().nowMs() - startMs) / qreal(durationMs));
        // Stopped first, so that a step may start the next move.
        if (t >= 1)
            m_timer->stop();
        step(easeInOut(t));
    });
    m_timer->start();
}

void EasedAnimation::stop()
{
    m_timer->stop();
}

bool EasedAnimation::isRunning() const
{
    return m_timer->isActive();
}

qreal EasedAnimation::easeInOut(qreal t)
{
    // Two quadratic halves meeting at 0.5: t 0.25 gives 0.125, and t 0.75 gives 0.875.
    return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

} // namespace velunto::kit
