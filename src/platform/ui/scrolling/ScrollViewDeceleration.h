#pragma once

#include <QPointF>
#include <QRectF>

namespace velunto::ui {

// The motion of a scroll view's content after the finger lifts: momentum that fades with friction while
// the offset lies within its range, and a damped spring that pulls it back to the nearest edge while it
// lies beyond (the rubber band). Without bouncing the offset stops at the edge instead. Velocities are in
// points per millisecond; time comes in steps so that any clock can drive it.
class ScrollViewDeceleration
{
public:
    // Momentum kept per millisecond, and the speed below which the content counts as stopped.
    static constexpr qreal kFriction = 0.998;
    static constexpr qreal kStopSpeed = 0.01;

    ScrollViewDeceleration(const QPointF &offset, const QPointF &velocity, bool bounces);

    // Moves on by `ms` within `range` (the smallest and the largest offset, as a rectangle from the
    // minimum to the maximum), which may change between steps.
    void step(qreal ms, const QRectF &range);

    QPointF offset() const { return m_offset; }
    QPointF velocity() const { return m_velocity; }
    bool isFinished() const { return m_finished; }

private:
    // One axis; true while it still moves.
    bool stepAxis(qreal &position, qreal &velocity, qreal low, qreal high, qreal ms) const;

    QPointF m_offset;
    QPointF m_velocity;
    bool m_bounces;
    bool m_finished = false;
};

} // namespace velunto::ui
