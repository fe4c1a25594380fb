#pragma once

#include "CircleTopicCellDelegate.h"
#include "CircleTopicItemModel.h"

#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QFont>
#include <QList>
#include <QPointer>

namespace velunto::ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::circles {

class CircleTapImageView;
class CircleTopicCellDelegate;

// The row of every topic list: the text, a grid of up to six pictures three to a row, "by:" and the
// author, the circle, a comment button and a like button with its count.
class CircleTopicCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kPictureTagBase = 2138;
    static inline const QString kReuseIdentifier = QStringLiteral("cell");

    CircleTopicCell();

    CircleTopicCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(CircleTopicCellDelegate *delegate) { m_delegate = delegate; }

    CircleTopicItemModelPtr model() const { return m_model; }
    void setModel(const CircleTopicItemModelPtr &model);

    ui::Label *textInforLabel();
    ui::View *imgBgView();
    ui::Label *nameLabel();
    ui::View *btmLine();
    ui::Label *circleLabel();
    ui::Button *commentBtn();
    ui::Button *supportBtn();
    ui::ImageView *supportImg();
    ui::View *btmGapView();
    // The grid's picture views, shown or not, by index.
    QList<CircleTapImageView *> pictureViews() const { return m_pictureViews; }

    void reSetImgBgViewData();
    void prepareForReuse() override;

    // The side of a grid picture on this screen: (screen width - 64) / 3.
    static qreal pictureSide();
    static qreal getLabelHeight(const QString &text);
    static qreal getImageBgHeight(qint32 count);
    static qreal getCellHeight(const QString &text, qint32 imgCount);

protected:
    void layoutSubviews() override;

private:
    void tapLoop(CircleTapImageView *view);
    void commendBtnClick();
    void supportBtnClick();
    void playLikeAnimation();

    ui::WeakDelegate<CircleTopicCellDelegate> m_delegate;
    CircleTopicItemModelPtr m_model;
    QPointer<ui::Label> m_textInforLabel;
    QPointer<ui::View> m_imgBgView;
    QPointer<ui::Label> m_nameLabel;
    QPointer<ui::View> m_btmLine;
    QPointer<ui::Label> m_circleLabel;
    QPointer<ui::Button> m_commentBtn;
    QPointer<ui::Button> m_supportBtn;
    QPointer<ui::ImageView> m_supportImg;
    QPointer<ui::View> m_btmGapView;
    QList<CircleTapImageView *> m_pictureViews;
};

} // namespace velunto::circles
