#pragma once

#include "KQTalkVcModel.h"
#include "platform/ui/scrolling/TableViewCell.h"

namespace velunto::ui {
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::usercentre {

// A row of the about page: its title at the left, its text right-aligned before an optional arrow.
class KqTalkVcCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    explicit KqTalkVcCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    const KQTalkVcModel &model() const { return m_model; }
    void setModel(const KQTalkVcModel &model);

    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *rightLabel() const { return m_rightLabel; }
    ui::ImageView *rightImageView() const { return m_rightImageView; }

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    KQTalkVcModel m_model;
    ui::Label *m_titleLabel;
    ui::Label *m_rightLabel;
    ui::View *m_lineView;
    ui::ImageView *m_rightImageView;
};

} // namespace velunto::usercentre
