/*
 * Declares the circle picker, a controller that is the data source and the delegate of its own
 * table. The caller hands in the choices and the current choice, and hears the user's pick through
 * SelectCircleVcDelegate.
 */
#pragma once

#include "CircleSelectModel.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QList>
#include <QPointer>

namespace velunto::circles {

class SelectCircleVcDelegate;

// "选择圈子": the joined circles, one a row; the chosen one carries the red tick. A tap chooses and closes.
class SelectCircleVc : public kit::KQBaseViewContrller,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate
{
    Q_OBJECT
public:
    explicit SelectCircleVc(QObject *parent = nullptr);

    // Returns a copy, so changes made to the result do not reach the table.
    QList<CircleSelectModel> bodyDatas() const { return m_bodyDatas; }
    void setBodyDatas(const QList<CircleSelectModel> &bodyDatas) { m_bodyDatas = bodyDatas; }
    CircleSelectModel currentModel() const { return m_currentModel; }
    void setCurrentModel(const CircleSelectModel &model) { m_currentModel = model; }
    SelectCircleVcDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(SelectCircleVcDelegate *delegate) { m_delegate = delegate; }
    ui::TableView *bodyListView() const { return m_bodyListView; }

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QList<CircleSelectModel> m_bodyDatas;
    // Matched by post key to place the tick; a tap replaces it.
    CircleSelectModel m_currentModel;
    // The picker reads this through get() and checks for null before calling it.
    ui::WeakDelegate<SelectCircleVcDelegate> m_delegate;
    // Set in viewDidLoad; null before the view loads.
    QPointer<ui::TableView> m_bodyListView;
};

} // namespace velunto::circles
