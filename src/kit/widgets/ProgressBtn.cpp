/*
 * Overlays a button with a rounded, translucent upload bar that fills from the left in proportion
 * to the progress and prints a percentage across it. Each setter stores its value and calls
 * layoutProgress, which also runs after every base layout pass. As a result, the bar, the fill and
 * the label follow the button's current size.
 */
#include "ProgressBtn.h"

#include "Palette.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextMeasure.h"

namespace velunto::kit {

namespace {
constexpr qreal kPercentFontSize = 12;

// The percent font, made smaller when the text would not fit the width.
QFont fittingFont(const QString &text, qreal width)
{
    const QFont font = ui::Font::systemFont(kPercentFontSize);
    const qreal needed = ui::TextMeasure::sizeOfText(text, font, 0).width();
    // Keeps the 12-point font when the text fits, or when either width is zero or negative, since
    // the ratio would then mean nothing.
    if (needed <= width || needed <= 0 || width <= 0)
        return font;
    // Scales linearly: text 40 points wide in a 30-point label gets 12 * 30 / 40 = 9 points, and
    // never less than 1.
    return ui::Font::systemFont(qMax(1.0, kPercentFontSize * width / needed));
}
} // namespace

ProgressBtn::ProgressBtn(const QRectF &frame, QWidget *parent)
    : ui::Button(frame, parent), m_bgView(new ui::View), m_progressView(new ui::View),
      m_percentLabel(new ui::Label)
{
    m_bgView->setObjectName("bgView");
    m_bgView->setBackgroundColor(QColor(0, 0, 0, 136));
    m_bgView->setClipsToBounds(true);
    // Hidden until an upload starts; with interaction off, it never takes taps meant for the
    // button.
    m_bgView->setViewHidden(true);
    m_bgView->setUserInteractionEnabled(false);
    m_progressView->setObjectName("progressView");
    m_progressView->setBackgroundColor(palette::red());
    m_percentLabel->setObjectName("percentLabel");
    m_percentLabel->setTextColor(Qt::white);
    m_percentLabel->setTextAlignment(Qt::AlignHCenter);
    m_bgView->addSubview(m_progressView);
    m_bgView->addSubview(m_percentLabel);
    addSubview(m_bgView);
    layoutProgress();
}

void ProgressBtn::setIsStartUpLoad(bool started)
{
    m_isStartUpLoad = started;
    if (started) {
        m_progress = 0;
        m_bgView->setViewHidden(false);
    } else {
        m_bgView->setViewHidden(m_progress != 1);
    }
    layoutProgress();
}

void ProgressBtn::setProgress(qreal progress)
{
    m_progress = progress;
    layoutProgress();
}

void ProgressBtn::setProgressHeight(qreal height)
{
    m_progressHeight = height;
    layoutProgress();
}

void ProgressBtn::layoutSubviews()
{
    ui::Button::layoutSubviews();
    layoutProgress();
}

void ProgressBtn::layoutProgress()
{
    const qreal barHeight = m_progressHeight == 0 ? kDefaultProgressHeight : m_progressHeight;
    // The bar sits four-fifths of the way down the free height: in a 100-tall button with a
    // 6-point bar, y = 94 * 4 / 5 = 75.2.
    m_bgView->setFrame(QRectF(0, (height() - barHeight) * 4 / 5, width(), barHeight));
    m_bgView->setCornerRadius(barHeight / 2);
    // Raising keeps the bar in front of its sibling views inside the button, including any added
    // after it.
    m_bgView->raise();
    m_progressView->setFrame(QRectF(0, 0, width() * m_progress, barHeight));
    m_percentLabel->setFrame(m_bgView->bounds());
    // The progress is truncated and padded to two places: 0.05 shows as " 5%", and 0.999 shows as
    // "99%".
    const QString percent = QString::asprintf("%2d%%", int(m_progress * 100));
    m_percentLabel->setFont(fittingFont(percent, m_percentLabel->width()));
    m_percentLabel->setText(percent);
    // At zero progress the label hides, so a fresh upload shows an empty bar with no percentage.
    m_percentLabel->setViewHidden(m_progress == 0);
}

} // namespace velunto::kit
