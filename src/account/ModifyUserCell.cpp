/*
 * Draws one row of the profile list: a title on the left, a right arrow, and either a
 * right-aligned value text or a round 65-point picture. setModel picks which of the two shows from
 * the model's style. It loads the picture from a local image or from the address held in subTitle,
 * and hides the bottom line on the last row. layoutSubviews places everything from the cell's
 * current size.
 */
#include "ModifyUserCell.h"

#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::account {

const QString ModifyUserCell::kReuseIdentifier = QStringLiteral("cell");

ModifyUserCell::ModifyUserCell(QWidget *parent)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier, parent),
      m_titleLabel(new ui::Label(contentView())),
      m_rightArrow(new ui::ImageView(ui::Image::named(QStringLiteral("rightArrow")), contentView())),
      m_subLabel(new ui::Label(contentView())), m_bodyImgView(new ui::ImageView(contentView())),
      m_btmLine(new ui::View(contentView()))
{
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(ui::Font::systemFont(17));
    m_titleLabel->setTextColor(kit::palette::textDark());
    m_rightArrow->setObjectName(QStringLiteral("rightArrow"));
    m_subLabel->setObjectName(QStringLiteral("subLabel"));
    m_subLabel->setFont(ui::Font::systemFont(14));
    m_subLabel->setTextColor(kit::palette::profileValue());
    m_subLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_bodyImgView->setObjectName(QStringLiteral("bodyImgView"));
    m_bodyImgView->setClipsToBounds(true);
    m_btmLine->setObjectName(QStringLiteral("btmLine"));
    m_btmLine->setBackgroundColor(kit::palette::line());
}

void ModifyUserCell::setModel(const ModifyUserItemModel &model)
{
    m_model = model;
    m_titleLabel->setText(model.title);
    m_subLabel->setText(model.subTitle);
    // A style equal to neither constant shows both the value and the picture.
    m_subLabel->setViewHidden(model.style == ModifyUserItemModel::kPictureStyle);
    m_bodyImgView->setViewHidden(model.style == ModifyUserItemModel::kTextStyle);
    m_btmLine->setViewHidden(model.isLastOne);
    if (model.style == ModifyUserItemModel::kPictureStyle) {
        // A local image wins: any pending load is cancelled and the remembered address cleared, so
        // switching back to an address loads it again.
        if (!model.logoImg.isNull()) {
            ui::ImageViewLoading::cancel(m_bodyImgView);
            m_loadedKey.clear();
            m_bodyImgView->setImage(ui::Image(model.logoImg));
        } else if (m_loadedKey != model.subTitle || m_bodyImgView->image().isNull()) {
            m_loadedKey = model.subTitle;
            ui::ImageViewLoading::setImageWithUrl(m_bodyImgView,
                                                  foundation::ImageAddress::url(model.subTitle),
                                                  ui::Image::named(QStringLiteral("usericon")));
        }
    }
    setNeedsLayout();
}

void ModifyUserCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    m_titleLabel->setFrame(QRectF(16, 0, 100, h));
    const QRectF arrow(w - 31, (h - 15) / 2, 15, 15);
    m_rightArrow->setFrame(arrow);
    m_subLabel->setFrame(QRectF(116, 0, arrow.x() - 116, h));
    // Example at 375 by 80: the arrow is at x 344, y 32.5. The value spans 116 to 344 and the
    // picture sits at x 263, y 7.5. The line runs from 18, 339 wide, at y 79.
    m_bodyImgView->setFrame(QRectF(arrow.x() - 81, (h - 65) / 2, 65, 65));
    m_bodyImgView->setCornerRadius(65 / 2.0);
    m_btmLine->setFrame(QRectF(18, h - 1, w - 36, 1));
}

} // namespace velunto::account
