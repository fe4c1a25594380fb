#pragma once

#include "TaskActionSHeetModel.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QPointer>

namespace velunto::tasks {

// A row of the step sheet: a badge picture centred in the row, the step number over its left square and
// the step's description with its review state beside it.
class TaskActionSheetCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("afdasf");

    explicit TaskActionSheetCell(QWidget *parent = nullptr);

    TaskActionSHeetModel model() const { return m_model; }
    void setModel(const TaskActionSHeetModel &model);

    // Made on first use.
    ui::ImageView *bgImageView();
    ui::Label *numLabel();
    ui::Label *inforLabel();

    // The review state shown after the description: "(驳回)", "(等待审核)", "(通过)", or nothing.
    static QString statusSuffix(qint32 status);

protected:
    void layoutSubviews() override;

private:
    // The description and its review state, fitted into the description label.
    void fillDescription();

    TaskActionSHeetModel m_model;
    QPointer<ui::ImageView> m_bgImageView;
    QPointer<ui::Label> m_numLabel;
    QPointer<ui::Label> m_inforLabel;
};

} // namespace velunto::tasks
