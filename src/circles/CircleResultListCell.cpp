/*
 * Draws one row of the circle search list: logo, title, description, a "关注" button and a bottom
 * line. Each subview is made the first time its accessor is called. setModel fills the subviews,
 * layoutSubviews places them, and a tap on the button goes to the weak delegate together with the
 * row's model.
 */
#include "CircleResultListCell.h"

#include "CircleViews.h"

#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::circles {

CircleResultListCell::CircleResultListCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier)
{
    // Tapping the row shows no highlight; the table delegate still gets the selection.
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
}

ui::ImageView *CircleResultListCell::iconImgView()
{
    // Made on first use. QPointer goes null if the view is destroyed, so it would be made again.
    if (!m_iconImgView) {
        m_iconImgView = new ui::ImageView(contentView());
        m_iconImgView->setObjectName(QStringLiteral("iconImgView"));
    }
    return m_iconImgView;
}

ui::Label *CircleResultListCell::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = CircleViews::addLabel(contentView(), QStringLiteral("titleLabel"),
                                             ui::Font::systemFont(15), kit::palette::textDark());
        // One line, so a long title or description is cut short and does not push into the row
        // below.
        m_titleLabel->setNumberOfLines(1);
    }
    return m_titleLabel;
}

ui::Label *CircleResultListCell::subLabel()
{
    if (!m_subLabel) {
        m_subLabel = CircleViews::addLabel(contentView(), QStringLiteral("subLabel"),
                                           ui::Font::systemFont(15), kit::palette::textDark());
        m_subLabel->setNumberOfLines(1);
    }
    return m_subLabel;
}

ui::Button *CircleResultListCell::rightBtn()
{
    if (!m_rightBtn) {
        m_rightBtn = new ui::Button(contentView());
        // The object name is the one the tests look for.
        m_rightBtn->setObjectName(QStringLiteral("guanZhuBtn"));
        m_rightBtn->setTitle(QStringLiteral("关注"));
        m_rightBtn->setTitleColor(kit::palette::textDark());
        m_rightBtn->titleLabel()->setFont(ui::Font::systemFont(15));
        m_rightBtn->setBorder(1, kit::palette::textDark());
        m_rightBtn->setCornerRadius(5);
        m_rightBtn->setClipsToBounds(true);
        // The lambda captures `this`; the button is a child of the cell's content view.
        m_rightBtn->addTarget(this, [this](ui::Button *) { rightBtnClick(); });
    }
    return m_rightBtn;
}

ui::View *CircleResultListCell::btmLine()
{
    if (!m_btmLine)
        m_btmLine = CircleViews::line(contentView());
    return m_btmLine;
}

void CircleResultListCell::setModel(const CIrcleSearchResultTopItemModel &model)
{
    m_model = model;
    ui::ImageViewLoading::setImageWithUrl(iconImgView(), foundation::ImageAddress::url(model.iconUrl));
    titleLabel()->setText(model.title);
    subLabel()->setText(model.desc);
    // Called only to make the button and the line, so they exist before the first layout.
    rightBtn();
    btmLine();
    setNeedsLayout();
}

void CircleResultListCell::rightBtnClick()
{
    // A delegate that is gone, or was never set, turns the tap into nothing.
    if (CircleResultListCellDelegate *delegate = m_delegate.get())
        delegate->guanZhuCellBtnClick(this, m_model);
}

void CircleResultListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // For an 80-point row 375 wide: icon (10, 17.5, 45×45), button (315, 25, 50×30), title (65,
    // 17.5, 240×20), description at y 42.5, line at y 79.
    const qreal h = height();
    const qreal w = width();
    const QRectF icon(10, (h - 45) / 2, 45, 45);
    iconImgView()->setFrame(icon);
    const QRectF right(w - 60, (h - 30) / 2, 50, 30);
    rightBtn()->setFrame(right);
    // The title starts 22.5 above the icon's centre, and the title width leaves 10 points of gap
    // on each side between icon and button.
    const QRectF title(icon.right() + 10, icon.center().y() - 22.5, right.x() - icon.right() - 20, 20);
    titleLabel()->setFrame(title);
    subLabel()->setFrame(QRectF(title.x(), title.bottom() + 5, title.width(), 20));
    btmLine()->setFrame(QRectF(0, h - 1, w, 1));
}

} // namespace velunto::circles
