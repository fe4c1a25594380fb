#pragma once

#include "TaskActionSHeetModel.h"
#include "TaskActionSheetViewDelegate.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QList>
#include <QPointer>

namespace velunto::tasks {

// The step sheet: a white panel of numbered steps that slides up from the bottom of the window over a
// dimmed screen. A step can be chosen only when the step before it has been handed in; a tap on the dimmed
// area closes the sheet once the panel has arrived.
class TaskActionSheetView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 200;

    // A new sheet as large as the screen.
    static TaskActionSheetView *taksView();
    TaskActionSheetView();

    QString topTitle() const { return m_topTitle; }
    void setTopTitle(const QString &topTitle);
    qreal bodyHeight() const { return m_bodyHeight; }
    void setBodyHeight(qreal bodyHeight) { m_bodyHeight = bodyHeight; }
    QList<TaskActionSHeetModel> models() const { return m_models; }
    void setModels(const QList<TaskActionSHeetModel> &models);
    TaskActionSheetViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(TaskActionSheetViewDelegate *delegate) { m_delegate = delegate; }

    // Made on first use.
    ui::Button *bgBtn();
    ui::TableView *btmBgView();
    ui::Label *topTitleLabel() const { return m_topTitleLabel; }

    // Puts the sheet on the application's window and slides the panel up.
    void show();
    // Tells the delegate, slides the panel down and takes the sheet away.
    void disMiss();
    // Whether a tap on the dimmed area closes the sheet (after the slide up, until closing starts).
    bool isDimAreaArmed() const { return m_armed; }

    // Whether row `row` may be chosen: the first always, any other only when the step before it has been
    // handed in (waiting or passed).
    static bool canChoose(const QList<TaskActionSHeetModel> &models, int row);

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    void slide(qreal toY, std::function<void()> completion);

    QString m_topTitle;
    qreal m_bodyHeight = 0;
    QList<TaskActionSHeetModel> m_models;
    ui::WeakDelegate<TaskActionSheetViewDelegate> m_delegate;
    QPointer<ui::Button> m_bgBtn;
    QPointer<ui::TableView> m_btmBgView;
    QPointer<ui::Label> m_topTitleLabel;
    QPointer<ui::ViewControllerTransition> m_slide;
    bool m_armed = false;
    bool m_closing = false;
};

} // namespace velunto::tasks
