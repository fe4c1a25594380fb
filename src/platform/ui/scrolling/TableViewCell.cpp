/*
 * Builds and draws one table row. The cell owns a content view and creates its text, detail and
 * picture views only when first asked for, placing them in the content view according to the
 * cell's style. Each lazy getter re-runs the standard layout at once, so a label made after the
 * cell was sized still gets a frame. layoutSubviews narrows the content view by the accessory
 * column and shortens it by the separator line before placing the standard views. drawContent
 * paints the selection fill, the chevron and the separator on the cell itself.
 */
#include "TableViewCell.h"

#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QPainter>

namespace velunto::ui {

namespace {
constexpr qreal kMargin = 15;
// The column kept free on the right whenever an accessory is set; the chevron is drawn inside it,
// with its tip kMargin from the right edge.
constexpr qreal kAccessoryWidth = 33;
constexpr qreal kSeparatorHeight = 1;
const QColor kSelectedBackground(217, 217, 217);
const QColor kDisclosureColor(199, 199, 204);
const QColor kValue1DetailColor(142, 142, 147);
const QColor kValue2DetailColor(0, 122, 255);
} // namespace

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : View(parent), m_style(style), m_reuseIdentifier(reuseIdentifier), m_contentView(new View(this))
{
    setBackgroundColor(Qt::white);
    m_contentView->setObjectName(QStringLiteral("contentView"));
}

TableViewCell::~TableViewCell() = default;

Label *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label;
        // Value2 uses 15 points so its text matches its 15-point detail label; every other style
        // uses 17.
        m_textLabel->setFont(Font::systemFont(m_style == Style::Value2 ? 15 : 17));
        m_contentView->addSubview(m_textLabel);
        // The layout runs again here, not at the next layout pass, so the new label is framed at
        // once and a label made earlier makes room for it (in Value1 the two split the width).
        layoutStandardViews(m_contentView->bounds());
    }
    return m_textLabel;
}

Label *TableViewCell::detailTextLabel()
{
    if (!m_detailTextLabel) {
        m_detailTextLabel = new Label;
        // Default keeps the label's own font, colour and alignment, so it needs no case body.
        switch (m_style) {
        case Style::Value1:
            m_detailTextLabel->setTextColor(kValue1DetailColor);
            m_detailTextLabel->setTextAlignment(Qt::AlignRight);
            break;
        case Style::Value2:
            m_detailTextLabel->setFont(Font::systemFont(15));
            m_detailTextLabel->setTextColor(kValue2DetailColor);
            m_detailTextLabel->setTextAlignment(Qt::AlignRight);
            break;
        case Style::Subtitle:
            m_detailTextLabel->setFont(Font::systemFont(12));
            break;
        case Style::Default:
            break;
        }
        m_contentView->addSubview(m_detailTextLabel);
        layoutStandardViews(m_contentView->bounds());
    }
    return m_detailTextLabel;
}

ImageView *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView;
        m_imageView->setContentMode(ImageView::ContentMode::Center);
        m_contentView->addSubview(m_imageView);
        layoutStandardViews(m_contentView->bounds());
    }
    return m_imageView;
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    update();
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessoryType = type;
    // An accessory changes the content view's width, so the cell and its labels are laid out again
    // rather than only repainted.
    layoutSubviews();
    update();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    // An unchanged state returns before update(), so setting the same selection causes no repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TableViewCell::setSeparator(bool shown, const QColor &color, qreal leftInset)
{
    // Skips relayout and repaint when the table sets the same separator again, as it may for every
    // cell on each layout.
    if (m_separatorShown == shown && m_separatorColor == color && m_separatorInset == leftInset)
        return;
    m_separatorShown = shown;
    m_separatorColor = color;
    m_separatorInset = leftInset;
    // The separator takes its line from the content view's height, so the content view must be
    // resized.
    layoutSubviews();
    update();
}

void TableViewCell::prepareForReuse()
{
    // Only the selection is reset; labels, picture and accessory keep what the previous row gave
    // them, so the data source must set them again.
    setSelected(false);
}

void TableViewCell::layoutSubviews()
{
    // Example: a 320×44 cell with a disclosure indicator and a separator gets a 287×43 content
    // view.
    const qreal accessory = m_accessoryType == AccessoryType::None ? 0 : kAccessoryWidth;
    const qreal separator = m_separatorShown ? kSeparatorHeight : 0;
    m_contentView->setFrame(QRectF(0, 0, width() - accessory, height() - separator));
    layoutStandardViews(m_contentView->bounds());
}

void TableViewCell::layoutStandardViews(const QRectF &area)
{
    qreal left = kMargin;
    // A picture view with no image takes no room; otherwise the text starts after margin, image
    // width and another margin.
    if (m_imageView && !m_imageView->image().isNull()) {
        const QSizeF size = m_imageView->image().size();
        m_imageView->setFrame(QRectF(left, (area.height() - size.height()) / 2, size.width(), size.height()));
        left += size.width() + kMargin;
    }
    // Clamped at zero so a very narrow cell gives its labels an empty width rather than a negative
    // one.
    const qreal textWidth = qMax<qreal>(0, area.width() - left - kMargin);
    switch (m_style) {
    case Style::Default:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(left, 0, textWidth, area.height()));
        break;
    case Style::Value1:
    case Style::Value2: {
        // Value2 shows the detail first, in a fixed column.
        const bool detailFirst = m_style == Style::Value2;
        // Example with textWidth 200: Value1 gives each label 100; Value2 gives the detail 67,
        // then a gap of 6, and places the text at left + 73 with width 127.
        const qreal firstWidth = detailFirst ? qMin<qreal>(67, textWidth) : textWidth / 2;
        Label *first = detailFirst ? m_detailTextLabel : m_textLabel;
        Label *second = detailFirst ? m_textLabel : m_detailTextLabel;
        if (first)
            first->setFrame(QRectF(left, 0, firstWidth, area.height()));
        if (second) {
            const qreal gap = detailFirst ? 6 : 0;
            second->setFrame(QRectF(left + firstWidth + gap, 0, textWidth - firstWidth - gap, area.height()));
        }
        break;
    }
    case Style::Subtitle: {
        const qreal textHeight =
            m_textLabel ? m_textLabel->sizeThatFits(QSizeF(textWidth, area.height())).height() : 0;
        const qreal detailHeight =
            m_detailTextLabel ? m_detailTextLabel->sizeThatFits(QSizeF(textWidth, area.height())).height()
                              : 0;
        // Subtitle stacks the two labels at their fitting heights and centres the pair vertically;
        // for example, heights 20 and 15 in a 43-high area give top 4.
        const qreal top = (area.height() - textHeight - detailHeight) / 2;
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(left, top, textWidth, textHeight));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(QRectF(left, top + textHeight, textWidth, detailHeight));
        break;
    }
    }
}

void TableViewCell::drawContent(QPainter &painter)
{
    // With SelectionStyle::None no fill is drawn, though isSelected() still reports the selection.
    if (m_selected && m_selectionStyle != SelectionStyle::None)
        painter.fillRect(rect(), kSelectedBackground);
    if (m_accessoryType == AccessoryType::DisclosureIndicator) {
        // A chevron pointing right, centred in the accessory column.
        const QPointF tip(width() - kMargin, height() / 2);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kDisclosureColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF{tip + QPointF(-7, -6.5), tip, tip + QPointF(-7, 6.5)});
    }
    // The line spans from the inset to the full cell width, including the accessory column, in the
    // bottom strip that the content view leaves free.
    if (m_separatorShown)
        painter.fillRect(QRectF(m_separatorInset, height() - kSeparatorHeight, width() - m_separatorInset,
                                kSeparatorHeight),
                         m_separatorColor);
}

} // namespace velunto::ui
