#include "KQToastView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextMeasure.h"

namespace velunto::kit {

namespace {
// Room around the text, across and down.
constexpr qreal kPaddingWidth = 10;
constexpr qreal kPaddingHeight = 20;
constexpr qreal kMinWidth = 100;
// Divides the fade time, so the last frame falls on its end.
constexpr int kFadeFrameMs = 20;
} // namespace

KQToastView *KQToastView::showText(const QString &text)
{
    if (!ui::Window::keyWindow())
        return nullptr;
    auto *toast = new KQToastView;
    toast->setText(text);
    toast->setVisibleTime(1.5f);
    toast->show();
    return toast;
}

KQToastView::KQToastView() : ui::Label(QRectF(0, 0, ui::Window::screenSize().width() / 2, 0))
{
    setObjectName("KQToastView");
    setTextColor(Qt::white);
    setBackgroundColor(QColor(0, 0, 0, 204));
    setFont(ui::Font::systemFont(14));
    setTextAlignment(Qt::AlignHCenter);
    setCornerRadius(5);
    setNumberOfLines(0);
    // Drawn the way it is measured, so the text always fits the box it was sized for.
    setLineBreakMode(ui::LineBreakMode::CharWrap);
    setClipsToBounds(true);
    // Touches go through to the screen below.
    setUserInteractionEnabled(false);
}

void KQToastView::setText(const QString &text)
{
    ui::Label::setText(text);
    const QSizeF screen = ui::Window::screenSize();
    m_textWidth = screen.width() * 2 / 3;
    // The toast grows with its text up to the window's height; text that needs more ends in "…".
    const qreal maxTextHeight = screen.height() - kPaddingHeight;
    const QSizeF needed = ui::TextMeasure::sizeOfText(text, font(), m_textWidth, ui::LineBreakMode::CharWrap);
    const bool fits = needed.height() <= maxTextHeight;
    setLineBreakMode(fits ? ui::LineBreakMode::CharWrap : ui::LineBreakMode::TruncateTail);
    setFrame(QRectF(frame().topLeft(), QSizeF(qMax(needed.width() + kPaddingWidth, kMinWidth),
                                              qMin(needed.height(), maxTextHeight) + kPaddingHeight)));
}

void KQToastView::show()
{
    ui::Window *window = ui::Window::keyWindow();
    if (!window)
        return;
    window->presentToast(this);
    const QSizeF screen = ui::Window::screenSize();
    setCenter(QPointF(screen.width() / 2, screen.height() / 2));
    foundation::Timer::singleShot(qRound(m_visibleTime * 1000), this, [this] { startFade(); });
}

void KQToastView::startFade()
{
    m_fadeStartMs = foundation::Clock::current().nowMs();
    m_fadeTimer = new foundation::Timer(this);
    m_fadeTimer->setRepeating(true);
    m_fadeTimer->setInterval(kFadeFrameMs);
    m_fadeTimer->setCallback([this] { fadeStep(); });
    m_fadeTimer->start();
}

void KQToastView::fadeStep()
{
    const qint64 elapsed = foundation::Clock::current().nowMs() - m_fadeStartMs;
    if (elapsed < kFadeMs) {
        setAlpha(1 - qreal(elapsed) / kFadeMs);
        return;
    }
    m_fadeTimer->stop();
    setAlpha(0);
    removeFromSuperview();
}

} // namespace velunto::kit
