#pragma once

#include "TopDetailItemModel.h"

#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>

namespace velunto::ui {
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::circles {

class TopicReplyLabel;

// A comment row of the topic detail: the commenter's avatar and nickname above the comment (a reply
// starts with "回复" and the answered nickname).
class TopicDetailCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("adfa");

    TopicDetailCell();

    const TopDetailItemModel &model() const { return m_model; }
    void setModel(const TopDetailItemModel &model);

    ui::View *topLine();
    ui::ImageView *iconImgView();
    ui::Label *nameLabel();
    TopicReplyLabel *bodyLabel();

    // The height of the comment's shown text (the reply prefix included) within screen width - 88.
    static qreal getLabelHeight(const TopDetailItemModel &model);
    // The row: text height + 48, at least 64.
    static qreal getCellHeight(const TopDetailItemModel &model);

protected:
    void layoutSubviews() override;

private:
    TopDetailItemModel m_model;
    QPointer<ui::View> m_topLine;
    QPointer<ui::ImageView> m_iconImgView;
    QPointer<ui::Label> m_nameLabel;
    QPointer<TopicReplyLabel> m_bodyLabel;
};

} // namespace velunto::circles
