#pragma once

#include "MsgItemModel.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QFont>

namespace velunto::ui {
class ImageView;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::tasks {

// A row of the message centre: the round picture, the title, the status badge of a task notice at the top
// right, the notice's text in as many lines as it needs, and a hairline at the bottom.
class MsgCenterCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("cells");
    static constexpr qreal kDetailFontSize = 15;
    static constexpr qreal kMinHeight = 92;

    explicit MsgCenterCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    ui::ImageView *iconImageView() const { return m_iconImageView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *detailLabel() const { return m_detailLabel; }
    ui::Label *rightHeaderLabel() const { return m_rightHeaderLabel; }
    ui::View *bottomView() const { return m_bottomView; }

    void setMessage(const MsgItemModel &message);

    // The height of a row showing `text` in `font`: the text laid out in the detail label's width, plus the
    // row's margins; at least kMinHeight.
    static qreal getLabelHeight(const QString &text, const QFont &font);

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    ui::ImageView *m_iconImageView;
    ui::Label *m_titleLabel;
    ui::Label *m_detailLabel;
    ui::Label *m_rightHeaderLabel;
    ui::View *m_bottomView;
};

} // namespace velunto::tasks
