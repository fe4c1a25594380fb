/*
 * Simulates a one-finger drag with mouse events sent straight to the widget under the press point.
 * When the current clock is a VirtualClock, it advances that clock between moves, so event
 * timestamps and clock-driven motion follow the simulated timing.
 */
#include "Drag.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/VirtualClock.h"

#include <QApplication>
#include <QMouseEvent>

namespace velunto::testing {

Drag::Drag(QWidget *view, std::optional<QPointF> start) : m_view(view)
{
    m_position = start.value_or(QPointF(view->width() / 2.0, view->height() / 2.0));
    QWidget *child = view->childAt(m_position.toPoint());
    // The target is fixed at the press; later moves go to it even when the finger leaves its
    // bounds.
    m_target = child ? child : view;
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
}

void Drag::moveBy(const QPointF &delta, int steps)
{
    // A step count below one is treated as one. Splitting (100, 0) into 10 steps moves 10 px per
    // event.
    steps = qMax(1, steps);
    const QPointF step = delta / steps;
    // Stops early if the target widget has been destroyed mid-drag.
    for (int i = 0; i < steps && m_target; ++i) {
        advanceClock(kStepMs);
        m_position += step;
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    }
}

void Drag::release(Release how)
{
    // A second release is ignored, so calling it again, or again after drag(), sends nothing.
    if (m_released)
        return;
    m_released = true;
    if (how == Release::Hold) {
        advanceClock(kHoldMs);
        // A move at the same point after the rest gives zero recent speed, so no fling.
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

void Drag::send(int type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    if (!m_view || !m_target)
        return;
    const QPointF global = m_view->mapToGlobal(m_position);
    // The view-relative position goes through global coordinates into the target's own
    // coordinates.
    QMouseEvent event(QEvent::Type(type), m_target->mapFromGlobal(global), global, button, buttons,
                      Qt::NoModifier);
    event.setTimestamp(quint64(foundation::Clock::current().nowMs()));
    QApplication::sendEvent(m_target, &event);
}

void Drag::advanceClock(int ms)
{
    // With any other clock this does nothing, and timestamps follow real time.
    if (auto *clock = dynamic_cast<foundation::VirtualClock *>(&foundation::Clock::current()))
        clock->advance(ms);
}

void drag(QWidget *view, const QPointF &delta, int steps, Release release, std::optional<QPointF> start)
{
    Drag finger(view, start);
    finger.moveBy(delta, steps);
    finger.release(release);
}

} // namespace velunto::testing
