/*
 * Declares the search-list row cell, which keeps a copy of the circle it shows so that a tap can
 * report it. Subviews are held through QPointer and stay null until their accessors first make
 * them. The delegate is weak, so the cell never keeps its screen alive.
 */
#pragma once

#include "CIrcleSearchResultTopItemModel.h"
#include "CircleResultListCellDelegate.h"

#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QPointer>

namespace velunto::ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::circles {

// A found circle in the full list: its logo, title and description, and "关注".
class CircleResultListCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    // Key under which the table reuses cells of this class.
    static inline const QString kReuseIdentifier = QStringLiteral("circleCell");

    CircleResultListCell();

    CircleResultListCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(CircleResultListCellDelegate *delegate) { m_delegate = delegate; }

    const CIrcleSearchResultTopItemModel &model() const { return m_model; }
    void setModel(const CIrcleSearchResultTopItemModel &model);

    ui::ImageView *iconImgView();
    ui::Label *titleLabel();
    ui::Label *subLabel();
    ui::Button *rightBtn();
    ui::View *btmLine();

    void rightBtnClick();

protected:
    void layoutSubviews() override;

private:
    // Weak: get() answers null once the delegate is gone.
    ui::WeakDelegate<CircleResultListCellDelegate> m_delegate;
    // Copy of the last model given to setModel; this is the record the button reports.
    CIrcleSearchResultTopItemModel m_model;
    // Null until iconImgView() first runs, and the same for the pointers below.
    QPointer<ui::ImageView> m_iconImgView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Label> m_subLabel;
    QPointer<ui::Button> m_rightBtn;
    QPointer<ui::View> m_btmLine;
};

} // namespace velunto::circles
