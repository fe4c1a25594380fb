#pragma once

#include "TaskRowCell.h"

#include <QFont>
#include <QSizeF>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace velunto::ui {
class Label;
class View;
} // namespace velunto::ui

namespace velunto::tasks {

// The row of a task list: the round logo, the title, how many people took the reward, the reward (money or
// coins), a bordered box with the task's kind at the top right and up to two feature pills under the
// texts. Rows are 94 points high; the last 5 points are the gray gap between rows.
class TaskItemCell : public TaskRowCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("cell");

    explicit TaskItemCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    ui::Label *applyLabel() const { return m_applyLabel; }
    ui::Label *moneyLabel() const { return m_moneyLabel; }
    ui::Label *rightHeaderLabel() const { return m_rightHeaderLabel; }
    ui::View *firstBg() const { return m_firstBg; }
    ui::View *secondBg() const { return m_secondBg; }
    ui::View *bottomView() const { return m_bottomView; }

    // Fills the row from a task record: logo, title, count, reward, kind and feature pills.
    void setTaskRecord(const QVariantMap &record);

    // Shows the first two valid feature codes ("1" to "5") in the pills; other codes are skipped.
    void setBtmIndicatData(const QStringList &codes);
    // The pill text and the dot colour (0xRRGGBB) of a feature code; "" and 0 for a code outside 1-5.
    static QString getText(const QString &code);
    static quint32 getTextColor(const QString &code);
    // The size `text` needs within `contentSize` (the system font of 15 without a font).
    static QSizeF getLabelWidthWithText(const QString &text, const std::optional<QFont> &font,
                                        const QSizeF &contentSize);

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    // The code as a feature number 1-5, or 0.
    static int featureNumber(const QString &code);
    void showPill(ui::View *pill, int feature);

    ui::Label *m_applyLabel;
    ui::Label *m_moneyLabel;
    ui::Label *m_rightHeaderLabel;
    ui::View *m_firstBg;
    ui::View *m_secondBg;
    ui::View *m_bottomView;
};

} // namespace velunto::tasks
