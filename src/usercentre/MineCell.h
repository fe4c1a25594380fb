#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

namespace velunto::ui {
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::usercentre {

// A row of the Mine tab's entry list: icon, title, an optional right text, an arrow and a bottom line.
class MineCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    explicit MineCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    // Each is made on first use and added to the content view.
    ui::ImageView *iconImageView();
    ui::Label *titleLabel();
    ui::Label *rightLabel();
    ui::View *lineView();
    ui::ImageView *rightImageView();

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    ui::ImageView *m_iconImageView = nullptr;
    ui::Label *m_titleLabel = nullptr;
    ui::Label *m_rightLabel = nullptr;
    ui::View *m_lineView = nullptr;
    ui::ImageView *m_rightImageView = nullptr;
};

} // namespace velunto::usercentre
