/*
 * Adds a placeholder label over a text view. The label sits 5 points in from the top left, sized
 * to its text within the inset area, and is hidden whenever the view holds text. Its frame is
 * recomputed on each layout pass and on each placeholder change, and its visibility on textChanged
 * and on setText.
 */
#include "KQTextView.h"

#include "Palette.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextMeasure.h"

namespace velunto::kit {

namespace {
constexpr qreal kPlaceholderInset = 5;
} // namespace

KQTextView::KQTextView(const QRectF &frame, QWidget *parent)
    : ui::TextView(frame, parent), m_placeholderLabel(new ui::Label)
{
    m_placeholderLabel->setObjectName("placeholderLabel");
    m_placeholderLabel->setTextColor(palette::disabledGrey());
    m_placeholderLabel->setFont(ui::Font::systemFont(14));
    m_placeholderLabel->setNumberOfLines(0);
    // Taps on the placeholder reach the text underneath.
    m_placeholderLabel->setUserInteractionEnabled(false);
    addSubview(m_placeholderLabel);
    connect(this, &ui::TextView::textChanged, this, &KQTextView::updatePlaceholderVisibility);
    layoutPlaceholder();
}

void KQTextView::setPlaceholder(const QString &placeholder)
{
    m_placeholderLabel->setText(placeholder);
    layoutPlaceholder();
}

void KQTextView::setText(const QString &text)
{
    ui::TextView::setText(text);
    updatePlaceholderVisibility();
}

void KQTextView::layoutSubviews()
{
    ui::TextView::layoutSubviews();
    layoutPlaceholder();
}

void KQTextView::layoutPlaceholder()
{
    // The room is the view less 5 points on each side: a 200 by 100 view leaves 190 by 90 for the
    // placeholder text.
    const QSizeF room(width() - 2 * kPlaceholderInset, height() - 2 * kPlaceholderInset);
    const QSizeF size =
        ui::TextMeasure::sizeOfText(m_placeholderLabel->text(), m_placeholderLabel->font(), room);
    m_placeholderLabel->setFrame(QRectF(QPointF(kPlaceholderInset, kPlaceholderInset), size));
}

void KQTextView::updatePlaceholderVisibility()
{
    m_placeholderLabel->setViewHidden(!text().isEmpty());
}

} // namespace velunto::kit
