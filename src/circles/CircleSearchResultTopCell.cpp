/*
 * Builds the row of found circles. bodyBtns creates four logo-and-title buttons on first use, and
 * setModels stores the circles and shows one button per circle, up to four. A tap reaches
 * btnClick, which tells the weak delegate either which circle was chosen or, for the fourth
 * button, that every circle is wanted. The fourth button has a shade and an arrow over its logo
 * and keeps the "更多" label instead of a title.
 */
#include "CircleSearchResultTopCell.h"

#include "kit/widgets/Palette.h"
#include "kit/widgets/TopBtmBtn.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::circles {

namespace {

const QString kMore = QStringLiteral("更多");

} // namespace

CircleSearchResultTopCell::CircleSearchResultTopCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier)
{
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
}

const QList<kit::TopBtmBtn *> &CircleSearchResultTopCell::bodyBtns()
{
    // The buttons are made once and reused across setModels calls on a recycled cell.
    if (m_bodyBtns.isEmpty()) {
        const QSizeF size = kit::TopBtmBtn::getBtnSize();
        for (int i = 0; i < kButtonCount; ++i) {
            // Left edges step by the button width plus 12, starting at 19.5: with a width of 70
            // they fall at 19.5, 101.5, 183.5 and 265.5.
            auto *button = new kit::TopBtmBtn(
                QRectF(i * (size.width() + 12) + 19.5, 0, size.width(), size.height()), contentView());
            button->setObjectName(QStringLiteral("circleBtn%1").arg(i));
            button->addTarget(this, [this, i](ui::Button *) { btnClick(i); });
            if (i == kButtonCount - 1) {
                // Dimmed, with an arrow: the way to every circle found.
                auto *shade = new ui::ImageView(button->topImgView()->bounds(), button->topImgView());
                shade->setObjectName(QStringLiteral("moreShade"));
                shade->setBackgroundColor(kit::palette::pictureShade());
                shade->setImage(ui::Image::named(QStringLiteral("right_arrow_white")));
                shade->setContentMode(ui::ImageView::ContentMode::Center);
                button->btmLabel()->setText(kMore);
            }
            m_bodyBtns << button;
        }
    }
    return m_bodyBtns;
}

void CircleSearchResultTopCell::setModels(const QList<CIrcleSearchResultTopItemModel> &models)
{
    m_models = models;
    const QList<kit::TopBtmBtn *> &buttons = bodyBtns();
    for (int i = 0; i < kButtonCount; ++i) {
        kit::TopBtmBtn *button = buttons.at(i);
        // Example: three circles show buttons 0–2 and hide button 3; six circles show all four
        // buttons, and the fourth shows the fourth circle's logo under the shade.
        const bool shown = i < m_models.size();
        button->setViewHidden(!shown);
        if (!shown)
            continue;
        ui::ImageViewLoading::setImageWithUrl(button->topImgView(),
                                              foundation::ImageAddress::url(m_models.at(i).iconUrl));
        // The last button keeps its fixed label, so no title overwrites it.
        if (i < kButtonCount - 1)
            button->btmLabel()->setText(m_models.at(i).title);
    }
}

void CircleSearchResultTopCell::btnClick(int index)
{
    CircleSearchResultTopCellDelegate *delegate = m_delegate.get();
    // A tap on a button with no circle behind it, or after the delegate is gone, does nothing.
    if (!delegate || index < 0 || index >= m_models.size())
        return;
    if (index == kButtonCount - 1)
        delegate->circleSearchResultTopCellGetMoreCircle(this);
    else
        delegate->circleSearchResultTopCellClickModel(this, m_models.at(index));
}

qreal CircleSearchResultTopCell::getCellHeight()
{
    // The row is exactly one button tall, since the buttons sit at y 0.
    return kit::TopBtmBtn::getBtnSize().height();
}

} // namespace velunto::circles
