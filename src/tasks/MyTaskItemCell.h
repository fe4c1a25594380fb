#pragma once

#include "TaskRowCell.h"

#include <QVariantMap>

namespace velunto::ui {
class Label;
class View;
} // namespace velunto::ui

namespace velunto::tasks {

// A row of My Tasks: a 10-point gray gap on top, the round logo, the title, the day of the user's last step
// at the right and a line saying where the task stands.
class MyTaskItemCell : public TaskRowCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("myTaskCell");

    explicit MyTaskItemCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    ui::Label *subLabel() const { return m_subLabel; }
    ui::Label *timeLabel() const { return m_timeLabel; }
    ui::View *topGapView() const { return m_topGapView; }

    // Fills the row from a task record (`logo_url`, `title`, `create_time`) and the tab's sub text.
    void setTaskRecord(const QVariantMap &record, const QString &subText);

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    ui::Label *m_subLabel;
    ui::Label *m_timeLabel;
    ui::View *m_topGapView;
};

} // namespace velunto::tasks
