#include "GuidePulse.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/View.h"

namespace velunto::tasks {

namespace {
constexpr int kFrameMs = 16;
} // namespace

GuidePulse::GuidePulse(ui::View *marker, bool *toggle, QObject *parent)
    : QObject(parent), m_marker(marker), m_fullFrame(marker->frame()), m_fullRadius(marker->cornerRadius()),
      m_toggle(toggle), m_timer(new foundation::Timer(this)), m_animation(new foundation::Timer(this))
{
    m_timer->setInterval(kIntervalMs);
    m_timer->setRepeating(true);
    m_timer->setCallback([this] { pulse(); });
    m_animation->setInterval(kFrameMs);
    m_animation->setRepeating(true);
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
    const qreal to = *m_toggle ? 1.0 : 0.5;
    *m_toggle = !*m_toggle;
    const qint64 startMs = foundation::Clock::current().nowMs();
    m_animation->stop();
    m_animation->setCallback([this, from, to, startMs] {
        const qreal t =
            qMin<qreal>(1, qreal(foundation::Clock::current().nowMs() - startMs) / qreal(kAnimationMs));
        const qreal eased = t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        setScale(from + (to - from) * eased);
        if (t >= 1)
            m_animation->stop();
    });
    m_animation->start();
}

void GuidePulse::setScale(qreal scale)
{
    m_scale = scale;
    if (!m_marker)
        return;
    const QSizeF size = m_fullFrame.size() * scale;
    m_marker->setFrame(QRectF(m_fullFrame.center() - QPointF(size.width() / 2, size.height() / 2), size));
    m_marker->setCornerRadius(m_fullRadius * scale);
}

} // namespace velunto::tasks
