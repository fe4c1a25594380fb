/*
 * Builds the topic block at the top of the detail screen. Each accessor creates its view on first
 * use; setModel fills the views, reuses a growing pool of picture views, then calls layoutBlock,
 * which stacks everything from the view's current width. Text height and picture side come from
 * CircleTopicCell, so the block measures like the feed's rows. The caller wires deletion through
 * deleteBtnAddTarget, and the button shows only for the user's own topic.
 */
#include "TopicDetailHeaderView.h"

#include "CircleTopicCell.h"
#include "CircleViews.h"

#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::circles {

TopicDetailHeaderView::TopicDetailHeaderView(const QRectF &frame, QWidget *parent) : ui::View(frame, parent)
{
    setBackgroundColor(Qt::white);
}

ui::View *TopicDetailHeaderView::topGapView()
{
    if (!m_topGapView) {
        m_topGapView = new ui::View(this);
        m_topGapView->setBackgroundColor(kit::palette::background());
    }
    return m_topGapView;
}

ui::ImageView *TopicDetailHeaderView::iconImgView()
{
    if (!m_iconImgView) {
        m_iconImgView = new ui::ImageView(this);
        m_iconImgView->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
        m_iconImgView->setCornerRadius(20);
        m_iconImgView->setClipsToBounds(true);
    }
    return m_iconImgView;
}

ui::Label *TopicDetailHeaderView::nameLabel()
{
    if (!m_nameLabel)
        m_nameLabel = CircleViews::label(this, QStringLiteral("topicNameLabel"), ui::Font::boldSystemFont(17),
                                         kit::palette::textGrey());
    return m_nameLabel;
}

ui::Label *TopicDetailHeaderView::textInforLabel()
{
    if (!m_textInforLabel) {
        m_textInforLabel = CircleViews::label(this, QStringLiteral("topicTextLabel"),
                                              ui::Font::systemFont(17), kit::palette::textDark());
        m_textInforLabel->setNumberOfLines(0);
    }
    return m_textInforLabel;
}

ui::View *TopicDetailHeaderView::imageBgView()
{
    if (!m_imageBgView) {
        m_imageBgView = new ui::View(this);
        m_imageBgView->setBackgroundColor(Qt::white);
    }
    return m_imageBgView;
}

ui::View *TopicDetailHeaderView::btmBgView()
{
    if (!m_btmBgView)
        m_btmBgView = new ui::View(this);
    return m_btmBgView;
}

ui::Label *TopicDetailHeaderView::timeLabel()
{
    if (!m_timeLabel)
        m_timeLabel = CircleViews::label(btmBgView(), QStringLiteral("topicTimeLabel"),
                                         ui::Font::systemFont(12), kit::palette::topicTimeText());
    return m_timeLabel;
}

ui::Button *TopicDetailHeaderView::deleteBtn()
{
    if (!m_deleteBtn) {
        m_deleteBtn = new ui::Button(btmBgView());
        m_deleteBtn->setObjectName(QStringLiteral("deleteBtn"));
        m_deleteBtn->setTitle(QStringLiteral("删除"));
        m_deleteBtn->setTitleColor(kit::palette::topicTimeText());
        m_deleteBtn->titleLabel()->setFont(ui::Font::systemFont(12));
        // Stays hidden until setModel finds that the topic is the user's own.
        m_deleteBtn->setViewHidden(true);
    }
    return m_deleteBtn;
}

ui::View *TopicDetailHeaderView::btmGapView()
{
    if (!m_btmGapView) {
        m_btmGapView = new ui::View(this);
        m_btmGapView->setBackgroundColor(kit::palette::background());
    }
    return m_btmGapView;
}

void TopicDetailHeaderView::deleteBtnAddTarget(QObject *target, std::function<void()> action)
{
    // The action is captured by value, so the caller's copy may go away after this call.
    deleteBtn()->addTarget(target, [action](ui::Button *) { action(); });
}

void TopicDetailHeaderView::setModel(const CircleTopicItemModelPtr &model)
{
    m_model = model;
    // A null model is stored but leaves the labels and pictures as they were, and no layout runs.
    if (!model)
        return;
    ui::ImageViewLoading::setImageWithUrl(iconImgView(), foundation::ImageAddress::url(model->userIconUrl));
    nameLabel()->setText(model->userNickName);
    textInforLabel()->setText(model->textInfor);
    timeLabel()->setText(model->create_time);
    deleteBtn()->setViewHidden(!model->isUserTopick);
    const qreal side = CircleTopicCell::pictureSide();
    // The pool grows by one view whenever the index reaches its size. Views are never removed,
    // only hidden.
    for (int i = 0; i < model->imageUrls.size(); ++i) {
        if (i == m_pictureViews.size()) {
            auto *view = new ui::ImageView(imageBgView());
            view->setObjectName(QStringLiteral("detailPicture"));
            view->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
            view->setClipsToBounds(true);
            m_pictureViews << view;
        }
        ui::ImageView *view = m_pictureViews.at(i);
        view->setViewHidden(false);
        // Three pictures a row. With a side of 100, picture 4 is in column 1 and row 1, so it sits
        // at x 16 + 116 = 132 and y 12 + 112 = 124.
        view->setFrame(QRectF(16 + (side + 16) * (i % 3), 12 + (side + 12) * (i / 3), side, side));
        ui::ImageViewLoading::setImageWithUrl(view, foundation::ImageAddress::url(model->imageUrls.at(i)));
    }
    // Views beyond the current count are hidden: going from 5 pictures to 2 hides views 2 to 4.
    for (int i = int(model->imageUrls.size()); i < m_pictureViews.size(); ++i)
        m_pictureViews.at(i)->setViewHidden(true);
    // layoutBlock reads width(), so the view needs its final width before setModel is called.
    layoutBlock();
}

void TopicDetailHeaderView::layoutBlock()
{
    const qreal w = width();
    topGapView()->setFrame(QRectF(0, 0, w, 19));
    iconImgView()->setFrame(QRectF(16, topGapView()->frame().bottom() + 14, 40, 40));
    nameLabel()->setFrame(QRectF(iconImgView()->frame().right() + 14, iconImgView()->y(), 200, 40));
    textInforLabel()->setFrame(
        QRectF(16, iconImgView()->frame().bottom() + 12, w - 32, getLabelHeight(textInforLabel()->text())));
    // Without a model the picture band has no rows and zero height.
    const qint32 count = m_model ? qint32(m_model->imageUrls.size()) : 0;
    imageBgView()->setFrame(QRectF(0, textInforLabel()->frame().bottom(), w, getImageBgHeight(count)));
    btmBgView()->setFrame(QRectF(0, imageBgView()->frame().bottom(), w, 36));
    // The delete button is centred in the band, and the time label fills the space from 16 to the
    // button's left edge.
    deleteBtn()->setFrame(QRectF((w - 36) / 2, 0, 36, 36));
    timeLabel()->setFrame(QRectF(16, 0, deleteBtn()->x() - 16, 36));
    // The whole block is 19 + 14 + 40 + 12 + text height + picture band + 36 + 19, that is 140
    // plus the text and picture heights.
    btmGapView()->setFrame(QRectF(0, btmBgView()->frame().bottom(), w, 19));
}

qreal TopicDetailHeaderView::getLabelHeight(const QString &text)
{
    return CircleTopicCell::getLabelHeight(text);
}

qreal TopicDetailHeaderView::getImageBgHeight(qint32 count)
{
    // Rows round up: 0 pictures give 0 rows, 1 to 3 give 1, and 4 give 2. Each row adds side + 12,
    // so 4 pictures with a side of 100 give 224, which ends exactly at the last row's bottom edge.
    const int rows = (count + 2) / 3;
    return rows * CircleTopicCell::pictureSide() + rows * 12;
}

} // namespace velunto::circles
