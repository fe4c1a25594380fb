#pragma once

#include "ModifyUserItemModel.h"
#include "platform/ui/scrolling/TableViewCell.h"

namespace velunto::ui {
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::account {

// A row of the profile editor: the label on the left, the value (text, or a round picture) before an arrow
// on the right, and a line along the bottom unless the row ends its section.
class ModifyUserCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "cell"

    explicit ModifyUserCell(QWidget *parent = nullptr);

    const ModifyUserItemModel &model() const { return m_model; }
    void setModel(const ModifyUserItemModel &model);

    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *subLabel() const { return m_subLabel; }
    ui::ImageView *bodyImgView() const { return m_bodyImgView; }

protected:
    void layoutSubviews() override;

private:
    ModifyUserItemModel m_model;
    QString m_loadedKey;
    ui::Label *m_titleLabel;
    ui::ImageView *m_rightArrow;
    ui::Label *m_subLabel;
    ui::ImageView *m_bodyImgView;
    ui::View *m_btmLine;
};

} // namespace velunto::account
