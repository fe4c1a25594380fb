#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

namespace velunto::ui {
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::usercentre {

// A row of the settings: title, a right text before the arrow, and a bottom line.
class MrvSetCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    explicit MrvSetCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *rightLabel() const { return m_rightLabel; }
    ui::View *lineView() const { return m_lineView; }
    ui::ImageView *rightImageView() const { return m_rightImageView; }

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    ui::Label *m_titleLabel;
    ui::Label *m_rightLabel;
    ui::View *m_lineView;
    ui::ImageView *m_rightImageView;
};

} // namespace velunto::usercentre
