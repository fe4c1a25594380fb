/*
 * A table cell for one circle message. Each subview is made on first access inside contentView.
 * setModel fills the subviews and layoutSubviews places them at fixed offsets, while getCellHeiht
 * works out the same height from the text width the layout uses. prepareForReuse cancels the image
 * loads and clears images and texts, so a reused cell keeps nothing of its last message.
 */
#include "MyCircleInforItemCell.h"

#include "CircleTopicItemModel.h"
#include "CircleViews.h"

#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/HVTools.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::circles {

namespace {

QSizeF textSize(const QString &text, qreal width)
{
    // Measured with the 14-point system font, the same as subLabel; the height is bounded by the
    // screen's height.
    return kit::HVTools::getLabelWidthWithText(text, ui::Font::systemFont(14),
                                               QSizeF(width, ui::Application::screenBounds().height()));
}

} // namespace

MyCircleInforItemCell::MyCircleInforItemCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier)
{
    // No highlight on touch.
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
}

ui::ImageView *MyCircleInforItemCell::makeImageView(const QString &name)
{
    auto *view = new ui::ImageView(contentView());
    view->setObjectName(name);
    return view;
}

ui::ImageView *MyCircleInforItemCell::iconImgView()
{
    // Created on first call, as are the other views below.
    if (!m_iconImgView)
        m_iconImgView = makeImageView(QStringLiteral("iconImgView"));
    return m_iconImgView;
}

ui::Label *MyCircleInforItemCell::titleLabel()
{
    if (!m_titleLabel)
        m_titleLabel = CircleViews::addLabel(contentView(), QStringLiteral("titleLabel"),
                                             ui::Font::systemFont(15), kit::palette::textDark());
    return m_titleLabel;
}

ui::Label *MyCircleInforItemCell::subLabel()
{
    if (!m_subLabel)
        m_subLabel = CircleViews::addLabel(contentView(), QStringLiteral("subLabel"),
                                           ui::Font::systemFont(14), kit::palette::textDark());
    return m_subLabel;
}

ui::Label *MyCircleInforItemCell::timeLabel()
{
    if (!m_timeLabel)
        m_timeLabel = CircleViews::addLabel(contentView(), QStringLiteral("timeLabel"),
                                            ui::Font::systemFont(13), kit::palette::linkGrey());
    return m_timeLabel;
}

ui::ImageView *MyCircleInforItemCell::supportImgView()
{
    if (!m_supportImgView)
        m_supportImgView = makeImageView(QStringLiteral("supportImgView"));
    return m_supportImgView;
}

ui::ImageView *MyCircleInforItemCell::rightImageView()
{
    if (!m_rightImageView) {
        m_rightImageView = makeImageView(QStringLiteral("rightImageView"));
        m_rightImageView->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
        m_rightImageView->setClipsToBounds(true);
    }
    return m_rightImageView;
}

ui::Label *MyCircleInforItemCell::rightLabel()
{
    if (!m_rightLabel) {
        m_rightLabel = CircleViews::addLabel(contentView(), QStringLiteral("rightLabel"),
                                             ui::Font::systemFont(13), kit::palette::textDark());
        m_rightLabel->setTextAlignment(Qt::AlignCenter);
    }
    return m_rightLabel;
}

ui::View *MyCircleInforItemCell::btmLine()
{
    if (!m_btmLine)
        m_btmLine = CircleViews::line(contentView());
    return m_btmLine;
}

void MyCircleInforItemCell::setModel(const MyCircleInforModel &model)
{
    m_model = model;
    ui::ImageViewLoading::setImageWithUrl(iconImgView(), foundation::ImageAddress::url(model.iconUrl));
    titleLabel()->setText(model.nick_name);
    // A like shows the like mark and leaves subLabel empty; anything else shows the message text
    // there.
    if (model.isSupport)
        supportImgView()->setImage(ui::Image::named(QStringLiteral("circle_zan_select")));
    else
        subLabel()->setText(model.content);
    timeLabel()->setText(model.time);
    // A text topic shows its text in the right label. Otherwise the first picture key of
    // topic_content is loaded; with no keys the right image stays empty.
    if (model.isTextTopic()) {
        rightLabel()->setText(model.topic_content);
    } else {
        const QStringList keys = CircleTopicItemModel::pictureKeys(model.topic_content);
        if (!keys.isEmpty())
            ui::ImageViewLoading::setImageWithUrl(rightImageView(),
                                                  foundation::ImageAddress::url(keys.first()));
    }
    // Called only so the line exists.
    btmLine();
    // The frames depend on the new text, so the cell is laid out again.
    setNeedsLayout();
}

void MyCircleInforItemCell::prepareForReuse()
{
    // Each accessor used below creates its view if it does not exist yet.
    ui::TableViewCell::prepareForReuse();
    ui::ImageViewLoading::cancel(iconImgView());
    iconImgView()->setImage(ui::Image());
    ui::ImageViewLoading::cancel(rightImageView());
    rightImageView()->setImage(ui::Image());
    supportImgView()->setImage(ui::Image());
    titleLabel()->setText(QString());
    subLabel()->setText(QString());
    timeLabel()->setText(QString());
    rightLabel()->setText(QString());
    m_model.reset();
}

qreal MyCircleInforItemCell::getCellHeiht(const QString &text)
{
    // The text width is the cell's text column; for a 375-wide screen that is 219. The sub text
    // starts at 29, then 5 points of gap, the 15-point time and a 9-point bottom margin, so h plus
    // 58. One 15-point line gives 73, which the minimum raises to 78. This uses the screen width,
    // while the layout uses the cell's width.
    const qreal h = textSize(text, kit::screenWidth() - 156).height();
    return qMax<qreal>(78, h + 58);
}

void MyCircleInforItemCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    iconImgView()->setFrame(QRectF(12, 9, 47, 47));
    // A 60 by 60 picture at the top right with a 12-point margin.
    rightImageView()->setFrame(QRectF(w - 72, 9, 60, 60));
    QRectF right(0, 0, 60, 60);
    // The text block is centered vertically; a center at w-42 makes it span w-72 to w-12, the
    // picture's columns.
    right.moveCenter(QPointF(w - 42, h / 2));
    rightLabel()->setFrame(right);
    titleLabel()->setFrame(QRectF(69, 9, w - 156, 15));
    const QSizeF sub = textSize(subLabel()->text(), w - 156);
    // The width is the measured text width, and the height is at least one 15-point line.
    const QRectF subFrame(69, 29, sub.width(), qMax<qreal>(15, sub.height()));
    subLabel()->setFrame(subFrame);
    timeLabel()->setFrame(QRectF(69, subFrame.bottom() + 5, w - 156, 15));
    QRectF mark(0, 0, 15, 15);
    // The 15-point mark is centered at x 76, over the start of the sub text, and on its vertical
    // middle.
    mark.moveCenter(QPointF(76, subFrame.center().y()));
    supportImgView()->setFrame(mark);
    // A 1-point line on the cell's bottom edge, inset 10 on each side.
    btmLine()->setFrame(QRectF(10, h - 1, w - 20, 1));
}

} // namespace velunto::circles
