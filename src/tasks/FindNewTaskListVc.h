#pragma once

#include "ClassListModel.h"
#include "kit/screens/KQBaseViewContrller.h"

#include <QPointer>
#include <memory>

namespace velunto::ui {
class TableView;
}

namespace velunto::tasks {

class PagedCachedList;

// The tasks of one discover filter (`idString`, the list's `property`): a paged cached list that shows the
// last visit's first page at once, under the title of the menu row that opened it.
class FindNewTaskListVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit FindNewTaskListVc(QObject *parent = nullptr);
    ~FindNewTaskListVc() override;

    QString idString() const { return m_idString; }
    void setIdString(const QString &idString) { m_idString = idString; }

    ui::TableView *bodyListView();
    std::shared_ptr<ClassListModel> dataModel() const { return m_dataModel; }
    PagedCachedList *list() const;

protected:
    void viewDidLoad() override;
    void beginDealloc() override;

private:
    QString m_idString;
    QPointer<ui::TableView> m_bodyListView;
    std::shared_ptr<ClassListModel> m_dataModel;
    QPointer<PagedCachedList> m_list;
};

} // namespace velunto::tasks
