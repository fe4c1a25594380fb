/*
 * Draws one discover-menu row. Each subview is made by its getter on first use and added to the
 * content view then. setModel fills the subviews and asks for layout, and layoutSubviews places
 * them from the content view's present bounds. So the same cell can be reused for any row and any
 * width.
 */
#include "FindVcCell.h"

#include "kit/widgets/Palette.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::tasks {

namespace {
constexpr qreal kIconSize = 24;
constexpr qreal kRightPictureSize = 40;
constexpr qreal kArrowSize = 15;
constexpr qreal kMargin = 10;
constexpr qreal kTitleWidth = 140;
} // namespace

FindVcCell::FindVcCell(QWidget *parent) : ui::TableViewCell(Style::Default, kReuseIdentifier, parent)
{
    // A tapped row shows no highlight.
    setSelectionStyle(SelectionStyle::None);
}

ui::ImageView *FindVcCell::iconImgView()
{
    if (!m_iconImgView) {
        m_iconImgView = new ui::ImageView(QRectF(0, 0, kIconSize, kIconSize));
        m_iconImgView->setObjectName(QStringLiteral("iconImgView"));
        m_iconImgView->setClipsToBounds(true);
        // A radius of half the 24-point size makes the icon round.
        m_iconImgView->setCornerRadius(kIconSize / 2);
        contentView()->addSubview(m_iconImgView);
    }
    return m_iconImgView;
}

ui::Label *FindVcCell::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = new ui::Label;
        m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
        m_titleLabel->setFont(ui::Font::systemFont(17));
        m_titleLabel->setTextColor(kit::palette::textDark());
        contentView()->addSubview(m_titleLabel);
    }
    return m_titleLabel;
}

ui::ImageView *FindVcCell::rightImageView()
{
    if (!m_rightImageView) {
        m_rightImageView = new ui::ImageView(QRectF(0, 0, kRightPictureSize, kRightPictureSize));
        m_rightImageView->setObjectName(QStringLiteral("rightImageView"));
        m_rightImageView->setClipsToBounds(true);
        m_rightImageView->setCornerRadius(5);
        contentView()->addSubview(m_rightImageView);
    }
    return m_rightImageView;
}

ui::ImageView *FindVcCell::rightArrow()
{
    if (!m_rightArrow) {
        m_rightArrow = new ui::ImageView(QRectF(0, 0, kArrowSize, kArrowSize));
        m_rightArrow->setObjectName(QStringLiteral("rightArrow"));
        m_rightArrow->setImage(ui::Image::named(QStringLiteral("rightArrow")));
        contentView()->addSubview(m_rightArrow);
    }
    return m_rightArrow;
}

ui::View *FindVcCell::btmLine()
{
    if (!m_btmLine) {
        m_btmLine = new ui::View;
        m_btmLine->setObjectName(QStringLiteral("btmLine"));
        m_btmLine->setBackgroundColor(kit::palette::line());
        contentView()->addSubview(m_btmLine);
    }
    return m_btmLine;
}

void FindVcCell::setModel(const FindItemModel &model)
{
    m_model = model;
    iconImgView()->setImage(ui::Image::named(model.iconStr()));
    titleLabel()->setText(model.title());
    // The last row of a section hides its bottom line.
    btmLine()->setViewHidden(model.isLast());
    // An empty imageStr clears the right picture and hides it, so a reused cell never keeps the
    // picture of a row it showed before.
    const bool hasPicture = !model.imageStr().isEmpty();
    rightImageView()->setImage(hasPicture ? ui::Image::named(model.imageStr()) : ui::Image());
    rightImageView()->setViewHidden(!hasPicture);
    // Placement waits for layoutSubviews, which uses the bounds the cell has by then.
    setNeedsLayout();
}

void FindVcCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const qreal h = area.height();
    const qreal w = area.width();
    ui::ImageView *icon = iconImgView();
    // 10 from the left and centred vertically: at a height of 49 the icon's top is 49 / 2 − 12 =
    // 12.5.
    icon->setFrame(QRectF(kMargin, h / 2 - kIconSize / 2, kIconSize, kIconSize));
    // The title starts 10 after the icon's right edge (x 44), is 140 wide and fills the full
    // height.
    titleLabel()->setFrame(QRectF(icon->frame().right() + kMargin, 0, kTitleWidth, h));
    ui::ImageView *arrow = rightArrow();
    // The arrow sits 10 in from the right edge: at a width of 375 it spans 350 to 365.
    arrow->setFrame(QRectF(w - kArrowSize - kMargin, h / 2 - kArrowSize / 2, kArrowSize, kArrowSize));
    rightImageView()->setFrame(QRectF(arrow->frame().left() - kMargin - kRightPictureSize / 2,
                                      h / 2 - kRightPictureSize / 2, kRightPictureSize, kRightPictureSize));
    // A 1-high line along the bottom pixel row, from the icon's left edge to the arrow's right
    // edge: 10 to 365 at a width of 375.
    btmLine()->setFrame(
        QRectF(icon->frame().left(), h - 1, arrow->frame().right() - icon->frame().left(), 1));
}

} // namespace velunto::tasks
