/*
 * Renders one comment row. setModel fills the avatar, the name and the reply label, each created
 * on first use, and layoutSubviews places the name just above the avatar's centre and the body
 * under the name. The static height helpers measure the same displayed text at the screen width
 * less 88, so the table's row height and the body's frame agree.
 */
#include "TopicDetailCell.h"

#include "CircleViews.h"
#include "TopicReplyLabel.h"

#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/HVTools.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::circles {

TopicDetailCell::TopicDetailCell() : ui::TableViewCell(Style::Default, kReuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
}

ui::View *TopicDetailCell::topLine()
{
    if (!m_topLine)
        m_topLine = CircleViews::line(contentView());
    return m_topLine;
}

ui::ImageView *TopicDetailCell::iconImgView()
{
    if (!m_iconImgView) {
        m_iconImgView = new ui::ImageView(contentView());
        m_iconImgView->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
        m_iconImgView->setCornerRadius(20);
        m_iconImgView->setClipsToBounds(true);
    }
    return m_iconImgView;
}

ui::Label *TopicDetailCell::nameLabel()
{
    if (!m_nameLabel)
        m_nameLabel = CircleViews::label(contentView(), QStringLiteral("commentNameLabel"),
                                         ui::Font::systemFont(15), kit::palette::textDark());
    return m_nameLabel;
}

TopicReplyLabel *TopicDetailCell::bodyLabel()
{
    if (!m_bodyLabel) {
        m_bodyLabel = new TopicReplyLabel(contentView());
        m_bodyLabel->setObjectName(QStringLiteral("commentBodyLabel"));
    }
    return m_bodyLabel;
}

void TopicDetailCell::setModel(const TopDetailItemModel &model)
{
    m_model = model;
    // Called only to create the line; layoutSubviews sets its frame.
    topLine();
    ui::ImageViewLoading::setImageWithUrl(iconImgView(), foundation::ImageAddress::url(model.user_avatar));
    nameLabel()->setText(model.user_nick_name);
    // The label builds the reply prefix from the nickname and the flag itself; getLabelHeight uses
    // displayedText with the same arguments to measure that text.
    bodyLabel()->setComment(model.content, model.target_nick_name, model.isReply());
    setNeedsLayout();
}

void TopicDetailCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    topLine()->setFrame(QRectF(0, 0, w, 1));
    iconImgView()->setFrame(QRectF(16, 12, 40, 40));
    const QSizeF nameSize = kit::HVTools::getLabelWidthWithText(nameLabel()->text(), nameLabel()->font(),
                                                                ui::Application::screenBounds().size());
    const qreal centreY = iconImgView()->frame().center().y();
    // The avatar spans y 12 to 52, so its centre is at 32; a name 18 tall then runs from 10 to 28,
    // ending 4 above the centre.
    nameLabel()->setFrame(QRectF(72, centreY - 4 - nameSize.height(), nameSize.width(), nameSize.height()));
    // The body's height comes from the model, not from the label. Its width w - 88 leaves 72 on
    // the left and 16 on the right.
    bodyLabel()->setFrame(QRectF(72, nameLabel()->frame().bottom() + 8, w - 88, getLabelHeight(m_model)));
}

qreal TopicDetailCell::getLabelHeight(const TopDetailItemModel &model)
{
    return TopicReplyLabel::heightOf(
        TopicReplyLabel::displayedText(model.content, model.target_nick_name, model.isReply()),
        kit::screenWidth() - 88);
}

qreal TopicDetailCell::getCellHeight(const TopDetailItemModel &model)
{
    // The fixed part is 12 + 4 + 20 + 12 = 48. A 30-point text gives 78, while a 10-point text
    // gives 58 and is raised to the minimum of 64.
    return qMax<qreal>(64, getLabelHeight(model) + 12 + 4 + 20 + 12);
}

} // namespace velunto::circles
