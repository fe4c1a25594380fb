/*
 * Interpolates view frames linearly from each Move's start to its end. The constructor places
 * every view at its start and starts a repeating 16 ms timer. Each tick sets the frames for the
 * elapsed fraction of the duration. finish sets the end frames, runs the completion and schedules
 * the object's deletion.
 */
#include "FrameAnimation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/View.h"

namespace velunto::usercentre {

namespace {

QRectF between(const QRectF &from, const QRectF &to, qreal t)
{
    // Each coordinate moves by t of its distance: from x 0 to x 100 at t 0.25 gives x 25.
    return QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                  from.width() + (to.width() - from.width()) * t,
                  from.height() + (to.height() - from.height()) * t);
}

} // namespace

FrameAnimation *FrameAnimation::animate(QObject *context, int durationMs, QList<Move> moves,
                                        std::function<void()> completion)
{
    return new FrameAnimation(context, durationMs, std::move(moves), std::move(completion));
}

FrameAnimation::FrameAnimation(QObject *context, int durationMs, QList<Move> moves,
                               std::function<void()> completion)
    : QObject(context), m_durationMs(durationMs), m_startMs(foundation::Clock::current().nowMs()),
      m_moves(std::move(moves)), m_completion(std::move(completion)), m_timer(new foundation::Timer(this))
{
    for (const Move &move : m_moves) {
        if (move.view)
            move.view->setFrame(move.from);
    }
    m_timer->setInterval(kTickMs);
    m_timer->setRepeating(true);
    m_timer->setCallback([this]() { tick(); });
    m_timer->start();
}

void FrameAnimation::tick()
{
    const qint64 elapsed = foundation::Clock::current().nowMs() - m_startMs;
    // A duration of zero or less ends on the first tick.
    if (elapsed >= m_durationMs) {
        finish();
        return;
    }
    const qreal t = qreal(elapsed) / m_durationMs;
    for (const Move &move : m_moves) {
        if (move.view)
            move.view->setFrame(between(move.from, move.to, t));
    }
}

void FrameAnimation::finish()
{
    if (m_finished)
        return;
    // The flag makes any later call a no-op, so the completion runs at most once.
    m_finished = true;
    m_timer->stop();
    for (const Move &move : m_moves) {
        if (move.view)
            move.view->setFrame(move.to);
    }
    if (m_completion)
        m_completion();
    deleteLater();
}

} // namespace velunto::usercentre
