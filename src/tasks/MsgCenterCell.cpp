/*
 * Builds and lays out one message-centre row. The constructor creates the picture, badge, title,
 * detail label and hairline once and adds them to the content view. layoutSubviews places them in
 * frames worked out from the cell's width and height, and setMessage fills them from one
 * MsgItemModel. getLabelHeight gives the row height using the same 108-point inset the detail
 * label gets in layoutSubviews, so a measured row fits its text. prepareForReuse empties what a
 * reused cell would otherwise still show from its previous message.
 */
#include "MsgCenterCell.h"

#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/Palette.h"
#include "kit/widgets/RowLabel.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextMeasure.h"
#include "platform/ui/web/ImageViewLoading.h"

#include <QUrl>
#include <cmath>

namespace velunto::tasks {

MsgCenterCell::MsgCenterCell(const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);

    m_iconImageView = new ui::ImageView;
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setClipsToBounds(true);
    // A radius of 30 on the 60 by 60 frame set in layoutSubviews makes the picture a circle.
    m_iconImageView->setCornerRadius(30);
    m_iconImageView->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);

    m_rightHeaderLabel =
        kit::RowLabel::make(14, kit::palette::textLight(), QStringLiteral("rightHeaderLabel"));
    m_rightHeaderLabel->setTextAlignment(Qt::AlignCenter);
    m_rightHeaderLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    m_rightHeaderLabel->setBorder(1, kit::palette::line());
    // The badge starts hidden; only setMessage for a task notice shows it.
    m_rightHeaderLabel->setViewHidden(true);

    m_titleLabel = kit::RowLabel::make(17, kit::palette::textDark(), QStringLiteral("titleLabel"));
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);

    m_detailLabel =
        kit::RowLabel::make(kDetailFontSize, kit::palette::textLight(), QStringLiteral("detailLabel"));
    // Zero lines lets the text wrap as far as it needs; the row's height comes from
    // getLabelHeight.
    m_detailLabel->setNumberOfLines(0);
    m_detailLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_bottomView = new ui::View;
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    m_bottomView->setBackgroundColor(kit::palette::line());

    for (QWidget *part : std::initializer_list<QWidget *>{m_iconImageView, m_rightHeaderLabel, m_titleLabel,
                                                          m_detailLabel, m_bottomView})
        contentView()->addSubview(part);
}

void MsgCenterCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    m_iconImageView->setFrame(QRectF(16, 16, 60, 60));
    // At a width of 375 the badge spans 299 to 359 and the title spans 92 to 289, leaving 10
    // points between them and 16 at the right edge.
    m_rightHeaderLabel->setFrame(QRectF(w - 76, 16, 60, 20));
    m_titleLabel->setFrame(QRectF(92, 16, w - 178, 20));
    // Starting at 36 with a height of h - 44 leaves 8 points below the text; getLabelHeight adds
    // the same 44.
    m_detailLabel->setFrame(QRectF(92, 36, w - 108, h - 44));
    m_bottomView->setFrame(QRectF(0, h - 1, w, 1));
    // The badge's font shrinks until its text fits.
    kit::RowLabel::fitFontToWidth(m_rightHeaderLabel, 14);
}

void MsgCenterCell::setMessage(const MsgItemModel &message)
{
    m_titleLabel->setText(message.title);
    m_detailLabel->setText(message.content);
    // Type 0 is a task notice. Its logo is loaded only when it is a web address; otherwise the
    // picture stays as prepareForReuse left it.
    if (message.msgType == 0) {
        const QUrl logo(message.logo);
        if (services::UrlOpener::isWebAddress(logo))
            ui::ImageViewLoading::setImageWithUrl(m_iconImageView, logo);
        m_rightHeaderLabel->setText(message.taskStatus);
        m_rightHeaderLabel->setViewHidden(false);
    } else {
        // Every other notice gets the fixed picture and no badge.
        m_iconImageView->setImage(ui::Image::named(QStringLiteral("login_icon")));
        m_rightHeaderLabel->setViewHidden(true);
    }
    // Asks for layout again so the badge's font is fitted to the new badge text.
    setNeedsLayout();
}

qreal MsgCenterCell::getLabelHeight(const QString &text, const QFont &font)
{
    const qreal width = kit::screenWidth() - 108;
    // With a screen width of 375 the text is measured 267 wide. A height of 40.3 rounds up to 41,
    // and 41 + 44 = 85 is raised to kMinHeight, 92.
    const qreal textHeight = std::ceil(ui::TextMeasure::sizeOfText(text, font, width).height());
    // The detail label starts 36 points down and leaves 8 below it.
    return qMax(kMinHeight, textHeight + 44);
}

void MsgCenterCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    m_rightHeaderLabel->setViewHidden(true);
    // Any picture load still running for the previous message is cancelled before the picture is
    // cleared.
    ui::ImageViewLoading::cancel(m_iconImageView);
    m_iconImageView->setImage(ui::Image());
    m_titleLabel->setText(QString());
    m_detailLabel->setText(QString());
}

} // namespace velunto::tasks
