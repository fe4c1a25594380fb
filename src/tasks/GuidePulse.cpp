/*
 * Runs a repeating timer; each tick starts an eased animation toward the other scale, and a
 * caller-owned toggle records which way comes next. The marker's full frame and corner radius are
 * captured at construction, and every scale is applied against them. start and stop only drive the
 * timer, so the last scale reached stays on the marker after a stop.
 */
#include "GuidePulse.h"

#include "kit/widgets/EasedAnimation.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/View.h"

namespace velunto::tasks {

GuidePulse::GuidePulse(ui::View *marker, bool *toggle, QObject *parent)
    : QObject(parent), m_marker(marker), m_fullFrame(marker->frame()), m_fullRadius(marker->cornerRadius()),
      m_toggle(toggle), m_timer(new foundation::Timer(this)), m_animation(new kit::EasedAnimation(this))
{
    m_timer->setInterval(kIntervalMs);
    m_timer->setRepeating(true);
    m_timer->setCallback([this] { pulse(); });
}

void GuidePulse::start()
{
    m_timer->start();
}

void GuidePulse::stop()
{
    m_timer->stop();
}

bool GuidePulse::isRunning() const
{
    return m_timer->isActive();
}

void GuidePulse::pulse()
{
    const qreal from = m_scale;
    // True means grow back to full size next. The toggle flips at once, so the next tick goes the
    // other way.
    const qreal to = *m_toggle ? 1.0 : 0.5;
    *m_toggle = !*m_toggle;
    // Each step animates from the last recorded scale, so a tick starts where the marker actually
    // is.
    m_animation->start(kAnimationMs,
                       [this, from, to](qreal progress) { setScale(from + (to - from) * progress); });
}

void GuidePulse::setScale(qreal scale)
{
    m_scale = scale;
    // The scale is still recorded when the marker is gone.
    if (!m_marker)
        return;
    const QSizeF size = m_fullFrame.size() * scale;
    // Scales about the centre: a 40×40 frame at (0,0) with scale 0.5 becomes 20×20 at (10,10).
    m_marker->setFrame(QRectF(m_fullFrame.center() - QPointF(size.width() / 2, size.height() / 2), size));
    m_marker->setCornerRadius(m_fullRadius * scale);
}

} // namespace velunto::tasks
