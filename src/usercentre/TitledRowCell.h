#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

namespace velunto::ui {
class Image;
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::usercentre {

// A row of the settings and the about page: a title of 16 at the left, a right-aligned text before an arrow
// and a line at the bottom. The row's class lays them out.
class TitledRowCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *rightLabel() const { return m_rightLabel; }
    ui::View *lineView() const { return m_lineView; }
    ui::ImageView *rightImageView() const { return m_rightImageView; }

    // Clears the title and the right text.
    void prepareForReuse() override;

protected:
    TitledRowCell(const QString &reuseIdentifier, qreal rightFontSize, const ui::Image &arrow,
                  QWidget *parent);

private:
    ui::Label *m_titleLabel;
    ui::Label *m_rightLabel;
    ui::View *m_lineView;
    ui::ImageView *m_rightImageView;
};

} // namespace velunto::usercentre
