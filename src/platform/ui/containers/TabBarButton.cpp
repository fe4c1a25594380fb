/*
 * Draws a tab item's image centred in a 30-point band 4 points below the top, and its title on one
 * line near the bottom, in the selected or normal look. Where the item sets no font or colour, the
 * bar's are used. A left press that is released inside the button emits tapped.
 */
#include "TabBarButton.h"

#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarItem.h"
#include "platform/ui/views/Image.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace velunto::ui {

namespace {
constexpr qreal kImageTop = 4;
constexpr qreal kImageAreaHeight = 30;
constexpr qreal kTitleBottomMargin = 2;
} // namespace

// The item's changes refresh the accessible name and repaint; m_bar is the button's parent view.
TabBarButton::TabBarButton(TabBarItem *item, TabBar *bar) : View(bar), m_item(item), m_bar(bar)
{
    setAccessibleName(title());
    connect(item, &TabBarItem::changed, this, [this] {
        setAccessibleName(title());
        update();
    });
}

QString TabBarButton::title() const
{
    return m_item ? m_item->title() : QString();
}

void TabBarButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void TabBarButton::drawContent(QPainter &painter)
{
    if (!m_item)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Image image = m_selected ? m_item->selectedImage() : m_item->image();
    if (!image.isNull()) {
        const QSizeF size = image.size();
        // A 25-point-high image starts at 4 + (30 − 25) / 2 = 6.5; one taller than 30 is pinned at
        // 4 rather than moved up.
        const QPointF topLeft((width() - size.width()) / 2,
                              kImageTop + qMax<qreal>(0, (kImageAreaHeight - size.height()) / 2));
        image.draw(painter, QRectF(topLeft, size));
    }
    if (m_item->title().isEmpty())
        return;
    const QFont font = m_item->hasTitleFont() ? m_item->titleFont() : m_bar->titleFont();
    QColor color = m_selected ? m_item->selectedTitleColor() : m_item->titleColor();
    // An invalid colour means the item set none, so the bar's tint or title colour is used.
    if (!color.isValid())
        color = m_selected ? m_bar->tintColor() : m_bar->titleColor();
    const qreal lineHeight = QFontMetricsF(font).height();
    const QPointF offset = m_item->titlePositionAdjustment();
    // The title sits 2 points above the bottom: on a 49-point button with a 12-point line it spans
    // y 35 to 47, then moves by the item's adjustment.
    const QRectF titleRect(offset.x(), height() - kTitleBottomMargin - lineHeight + offset.y(), width(),
                           lineHeight);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_item->title());
}

void TabBarButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TabBarButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the bounds cancels. The flag is cleared and the event accepted before
    // tapped is emitted, because the slot may replace the bar's buttons.
    const bool tap =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        emit tapped();
}

} // namespace velunto::ui
