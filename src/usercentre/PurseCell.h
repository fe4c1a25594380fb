#pragma once

#include "platform/ui/scrolling/TableViewCell.h"

#include <QColor>
#include <QVariantMap>

namespace velunto::ui {
class Label;
class View;
} // namespace velunto::ui

namespace velunto::usercentre {

// A withdrawal record: what it was and its amount, when it was asked for and its state.
class PurseCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    explicit PurseCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *moneyLabel() const { return m_moneyLabel; }
    ui::Label *timeLabel() const { return m_timeLabel; }
    ui::Label *stateLabel() const { return m_stateLabel; }

    void setRecord(const QVariantMap &record);

    // The text and colour of a record's `status`; no text for an unknown one.
    static QString stateText(int status);
    static QColor stateColor(int status);

protected:
    void layoutSubviews() override;

private:
    ui::Label *m_titleLabel;
    ui::Label *m_moneyLabel;
    ui::Label *m_timeLabel;
    ui::Label *m_stateLabel;
    ui::View *m_btmLine;
};

} // namespace velunto::usercentre
