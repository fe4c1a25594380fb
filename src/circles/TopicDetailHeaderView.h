#pragma once

#include "CircleTopicItemModel.h"

#include "platform/ui/views/View.h"

#include <QList>
#include <QPointer>
#include <functional>

namespace velunto::ui {
class Button;
class ImageView;
class Label;
} // namespace velunto::ui

namespace velunto::circles {

// The topic block above the comments: the author with the avatar, the text, the pictures, the time and,
// on one's own topic, "删除".
class TopicDetailHeaderView : public ui::View
{
    Q_OBJECT
public:
    explicit TopicDetailHeaderView(const QRectF &frame, QWidget *parent = nullptr);

    CircleTopicItemModelPtr model() const { return m_model; }
    // Fills the block and lays it out.
    void setModel(const CircleTopicItemModelPtr &model);
    // What a tap on the delete button does.
    void deleteBtnAddTarget(QObject *target, std::function<void()> action);

    ui::View *topGapView();
    ui::ImageView *iconImgView();
    ui::Label *nameLabel();
    ui::Label *textInforLabel();
    ui::View *imageBgView();
    ui::View *btmBgView();
    ui::Label *timeLabel();
    ui::Button *deleteBtn();
    ui::View *btmGapView();

    static qreal getLabelHeight(const QString &text);
    static qreal getImageBgHeight(qint32 count);

private:
    void layoutBlock();

    CircleTopicItemModelPtr m_model;
    QPointer<ui::View> m_topGapView;
    QPointer<ui::ImageView> m_iconImgView;
    QPointer<ui::Label> m_nameLabel;
    QPointer<ui::Label> m_textInforLabel;
    QPointer<ui::View> m_imageBgView;
    QPointer<ui::View> m_btmBgView;
    QPointer<ui::Label> m_timeLabel;
    QPointer<ui::Button> m_deleteBtn;
    QPointer<ui::View> m_btmGapView;
    QList<ui::ImageView *> m_pictureViews;
};

} // namespace velunto::circles
