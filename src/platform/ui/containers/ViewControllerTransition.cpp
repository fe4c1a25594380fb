/*
 * Animates frame moves by re-arming a Timer each frame. Progress comes from elapsed Clock time,
 * not from the number of frames shown. A static counter counts running transitions across the app:
 * start raises it once, and either finish or destroying a running transition lowers it. finish
 * does nothing if the transition is not running, so a later call has no effect.
 */
#include "ViewControllerTransition.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/View.h"

namespace velunto::ui {

namespace {
constexpr int kFrameIntervalMs = 16;

// Blends position and size linearly: t=0 gives from and t=1 gives to.
QRectF interpolate(const QRectF &from, const QRectF &to, qreal t)
{
    return QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                  from.width() + (to.width() - from.width()) * t,
                  from.height() + (to.height() - from.height()) * t);
}
} // namespace

int ViewControllerTransition::s_runningCount = 0;

ViewControllerTransition::ViewControllerTransition(QObject *parent) : QObject(parent) {}

ViewControllerTransition::~ViewControllerTransition()
{
    if (m_running)
        --s_runningCount;
}

void ViewControllerTransition::addMove(QWidget *view, const QRectF &from, const QRectF &to)
{
    if (view)
        m_moves.push_back({view, from, to});
}

void ViewControllerTransition::start(bool animated)
{
    if (!m_running)
        ++s_runningCount;
    m_running = true;
    if (!animated) {
        finish();
        return;
    }
    // Puts the views at their start at once, so no frame shows them where they were before.
    place(0);
    m_startMs = foundation::Clock::current().nowMs();
    m_timer = new foundation::Timer(this);
    m_timer->setCallback([this] { step(); });
    m_timer->start(kFrameIntervalMs);
}

void ViewControllerTransition::step()
{
    const qint64 elapsed = foundation::Clock::current().nowMs() - m_startMs;
    if (elapsed >= m_durationMs) {
        finish();
        return;
    }
    ++m_framesShown;
    const qreal t = qreal(elapsed) / m_durationMs;
    // Ease out: fast at first, settling at the end.
    place(1 - (1 - t) * (1 - t));
    // The last frame falls exactly at the end of the duration.
    m_timer->start(int(qMin<qint64>(kFrameIntervalMs, m_durationMs - elapsed)));
}

void ViewControllerTransition::finish()
{
    if (!m_running)
        return;
    m_running = false;
    --s_runningCount;
    if (m_timer)
        m_timer->stop();
    place(1);
    // The completion may destroy this transition's owner; take it out first.
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion();
}

void ViewControllerTransition::place(qreal progress)
{
    for (const Move &move : m_moves) {
        if (move.view)
            View::setWidgetFrame(move.view, interpolate(move.from, move.to, progress));
    }
}

} // namespace velunto::ui
