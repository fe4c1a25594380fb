#pragma once

#include "MyCircleInforModel.h"

#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>
#include <optional>

namespace velunto::ui {
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::circles {

// A row of the circle messages: who, a like mark or the comment, when, and at the right the topic's text
// or its first picture.
class MyCircleInforItemCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("asdfa");

    MyCircleInforItemCell();

    const std::optional<MyCircleInforModel> &model() const { return m_model; }
    void setModel(const MyCircleInforModel &model);

    ui::ImageView *iconImgView();
    ui::Label *titleLabel();
    ui::Label *subLabel();
    ui::Label *timeLabel();
    ui::ImageView *supportImgView();
    ui::ImageView *rightImageView();
    ui::Label *rightLabel();
    ui::View *btmLine();

    void prepareForReuse() override;

    // The row's height for a comment's text (empty for a like): the text's height in the system font of 14
    // within the screen's width less 156, plus 58, and never less than 78.
    static qreal getCellHeiht(const QString &text);

protected:
    void layoutSubviews() override;

private:
    ui::ImageView *makeImageView(const QString &name);

    std::optional<MyCircleInforModel> m_model;
    QPointer<ui::ImageView> m_iconImgView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Label> m_subLabel;
    QPointer<ui::Label> m_timeLabel;
    QPointer<ui::ImageView> m_supportImgView;
    QPointer<ui::ImageView> m_rightImageView;
    QPointer<ui::Label> m_rightLabel;
    QPointer<ui::View> m_btmLine;
};

} // namespace velunto::circles
