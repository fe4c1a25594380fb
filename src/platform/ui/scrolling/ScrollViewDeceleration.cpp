/*
 * Moves a scroll view's content on after release, one axis at a time. Each call to step runs
 * stepAxis on x and then y against the range given for that step, and marks the motion finished
 * once neither axis still moves. Within the range an axis coasts and loses speed to friction.
 * Without bouncing it is clamped at the edges, and with bouncing a spring pulls it back from
 * beyond an edge.
 */
#include "ScrollViewDeceleration.h"

#include <cmath>

namespace velunto::ui {

namespace {
// A critically damped spring: it settles on the edge without swinging back past it.
constexpr qreal kSpringFrequency = 0.02; // per millisecond
constexpr qreal kSpringStiffness = kSpringFrequency * kSpringFrequency;
constexpr qreal kSpringDamping = 2 * kSpringFrequency;
constexpr qreal kSettleDistance = 0.5;
} // namespace

ScrollViewDeceleration::ScrollViewDeceleration(const QPointF &offset, const QPointF &velocity, bool bounces)
    : m_offset(offset), m_velocity(velocity), m_bounces(bounces)
{
}

void ScrollViewDeceleration::step(qreal ms, const QRectF &range)
{
    if (m_finished)
        return;
    const bool movingX = stepAxis(m_offset.rx(), m_velocity.rx(), range.left(), range.right(), ms);
    const bool movingY = stepAxis(m_offset.ry(), m_velocity.ry(), range.top(), range.bottom(), ms);
    m_finished = !movingX && !movingY;
}

bool ScrollViewDeceleration::stepAxis(qreal &position, qreal &velocity, qreal low, qreal high, qreal ms) const
{
    // A range whose maximum lies below its minimum, as when the content is smaller than the view,
    // collapses onto the minimum, so the same edge holds on both sides.
    high = qMax(low, high);
    const qreal edge = position < low ? low : (position > high ? high : position);
    const qreal beyond = position - edge;
    if (!m_bounces) {
        position = qBound(low, position + velocity * ms, high);
        // Friction compounds per millisecond: a 16 ms step keeps 0.998^16, about 0.968, of the
        // speed.
        velocity *= std::pow(kFriction, ms);
        if (position == low || position == high || std::abs(velocity) < kStopSpeed) {
            velocity = 0;
            return false;
        }
        return true;
    }
    if (beyond == 0) {
        position += velocity * ms;
        velocity *= std::pow(kFriction, ms);
        if (position >= low && position <= high && std::abs(velocity) < kStopSpeed) {
            velocity = 0;
            return false;
        }
        return true;
    }
    // Semi-implicit Euler keeps the spring stable at frame-sized steps.
    velocity += (-kSpringStiffness * beyond - kSpringDamping * velocity) * ms;
    position += velocity * ms;
    const bool crossedBack = (beyond < 0 && position >= edge) || (beyond > 0 && position <= edge);
    // Reaching or crossing the edge ends the motion at once, so the content does not go past the
    // edge into the range. It also snaps to the edge once within half a point and slower than five
    // times the stop speed.
    if (crossedBack || (std::abs(position - edge) < kSettleDistance && std::abs(velocity) < kStopSpeed * 5)) {
        position = edge;
        velocity = 0;
        return false;
    }
    return true;
}

} // namespace velunto::ui
