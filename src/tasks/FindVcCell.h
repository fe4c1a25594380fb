#pragma once

#include "FindItemModel.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QPointer>
#include <optional>

namespace velunto::ui {
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::tasks {

// A row of the discover menu: a round icon, the title, an optional right picture, an arrow, and a line
// at the bottom unless the row ends its section.
class FindVcCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("cell");

    explicit FindVcCell(QWidget *parent = nullptr);

    const std::optional<FindItemModel> &model() const { return m_model; }
    void setModel(const FindItemModel &model);

    // Made on first use.
    ui::ImageView *iconImgView();
    ui::Label *titleLabel();
    ui::ImageView *rightImageView();
    ui::ImageView *rightArrow();
    ui::View *btmLine();

protected:
    void layoutSubviews() override;

private:
    std::optional<FindItemModel> m_model;
    QPointer<ui::ImageView> m_iconImgView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::ImageView> m_rightImageView;
    QPointer<ui::ImageView> m_rightArrow;
    QPointer<ui::View> m_btmLine;
};

} // namespace velunto::tasks
