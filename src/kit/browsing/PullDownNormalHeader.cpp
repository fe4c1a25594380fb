#include "PullDownNormalHeader.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QEasingCurve>
#include <QTransform>

namespace velunto::kit {

namespace {
constexpr int kFrameMs = 16;
// The arrow is drawn turned at this many pixels per point.
constexpr qreal kArrowPixelScale = 2;
// The arrow sits this far left of the centre while the state text shows.
constexpr qreal kArrowOffsetX = 100;
constexpr qreal kArrowRise = 27;

ui::Image arrowPicture()
{
    return ui::Image::named(QStringLiteral("refresh_arrow"));
}

void stopAnimation(QPointer<foundation::Timer> &slot)
{
    if (!slot)
        return;
    slot->stop();
    slot->deleteLater();
    slot = nullptr;
}

// Runs `step` with the eased progress (0 to 1) on every frame for `durationMs` on the app clock, the
// last time with 1, then `done`. The animation in `slot` is replaced; it stops with `context`.
void animate(QPointer<foundation::Timer> &slot, QObject *context, int durationMs,
             std::function<void(qreal)> step, std::function<void()> done = {})
{
    stopAnimation(slot);
    auto *timer = new foundation::Timer(context);
    timer->setRepeating(true);
    timer->setInterval(kFrameMs);
    const qint64 startMs = foundation::Clock::current().nowMs();
    timer->setCallback([timer, startMs, durationMs, step = std::move(step), done = std::move(done)] {
        const qreal progress =
            qMin<qreal>(1, qreal(foundation::Clock::current().nowMs() - startMs) / qMax(1, durationMs));
        step(QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(progress));
        if (progress < 1)
            return;
        timer->stop();
        timer->deleteLater();
        if (done)
            done();
    });
    timer->start();
    slot = timer;
}
} // namespace

PullDownNormalHeader::PullDownNormalHeader(QWidget *parent)
    : PullDownStateHeader(parent), m_arrowView(new ui::ImageView(arrowPicture())),
      m_loadingView(new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray))
{
    m_arrowView->setObjectName(QStringLiteral("arrowView"));
    m_loadingView->setObjectName(QStringLiteral("loadingView"));
    addSubview(m_arrowView);
    addSubview(m_loadingView);
}

PullDownNormalHeader *PullDownNormalHeader::headerWithRefreshingBlock(RefreshingBlock block)
{
    auto *header = new PullDownNormalHeader;
    header->setRefreshingBlock(std::move(block));
    return header;
}

void PullDownNormalHeader::layoutSubviews()
{
    PullDownStateHeader::layoutSubviews();
    const bool textsBeside = !lastUpdatedTimeLabel()->isViewHidden();
    m_arrowCenter = QPointF(width() / 2 - (textsBeside ? kArrowOffsetX : 0), height() - kArrowRise);
    setArrowAngle(m_arrowAngle);
    const QSizeF arrowSize = arrowPicture().size();
    m_loadingView->setFrame(
        QRectF(m_arrowCenter - QPointF(arrowSize.width(), arrowSize.height()) / 2, arrowSize));
}

void PullDownNormalHeader::setArrowAngle(qreal radians)
{
    m_arrowAngle = radians;
    const ui::Image picture = arrowPicture();
    if (radians == 0) {
        m_arrowView->setImage(picture);
    } else {
        QImage turned = picture.toImage(kArrowPixelScale)
                            .transformed(QTransform().rotateRadians(radians), Qt::SmoothTransformation);
        turned.setDevicePixelRatio(kArrowPixelScale);
        m_arrowView->setImage(ui::Image(turned));
    }
    // The frame is the turned picture's bounding box around the arrow's centre: its own size at rest.
    const QSizeF size = m_arrowView->image().size();
    m_arrowView->setFrame(QRectF(m_arrowCenter - QPointF(size.width(), size.height()) / 2, size));
}

void PullDownNormalHeader::turnArrowTo(qreal radians)
{
    const qreal from = m_arrowAngle;
    animate(m_arrowAnimation, this, kArrowTurnMs,
            [this, from, radians](qreal progress) { setArrowAngle(from + (radians - from) * progress); });
}

void PullDownNormalHeader::fadeOutSpinner()
{
    animate(
        m_spinnerAnimation, this, kSpinnerFadeMs,
        [this](qreal progress) { m_loadingView->setAlpha(1 - progress); },
        [this] {
            if (state() != State::Idle)
                return;
            m_loadingView->setAlpha(1);
            m_loadingView->stopAnimating();
            m_arrowView->setViewHidden(false);
            stateLabel()->setText(titleForState(State::Idle));
        });
}

void PullDownNormalHeader::setState(State state)
{
    const State previous = this->state();
    if (state == previous)
        return;
    PullDownStateHeader::setState(state);
    switch (state) {
    case State::Pulling:
        m_loadingView->stopAnimating();
        m_arrowView->setViewHidden(false);
        turnArrowTo(kArrowUpAngle);
        break;
    case State::Idle:
        if (previous == State::Refreshing) {
            stopAnimation(m_arrowAnimation);
            setArrowAngle(0);
            // The band leaves as it was while the spinner fades: a pull-down invitation beside a spinner
            // would read as a refresh that never started.
            stateLabel()->setText(titleForState(State::Refreshing));
            fadeOutSpinner();
        } else {
            m_loadingView->stopAnimating();
            m_arrowView->setViewHidden(false);
            turnArrowTo(0);
        }
        break;
    case State::Refreshing:
        stopAnimation(m_spinnerAnimation);
        m_loadingView->setAlpha(1);
        m_loadingView->startAnimating();
        m_arrowView->setViewHidden(true);
        break;
    }
}

} // namespace velunto::kit
