#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QPointer>
#include <QVariantList>

namespace velunto::usercentre {

// The withdrawal records, a page at a time: the first when the screen is built, the next on each pull-up.
class PurseHistoryVC : public kit::KQBaseViewContrller,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate
{
    Q_OBJECT
public:
    explicit PurseHistoryVC(QObject *parent = nullptr);

    ui::TableView *bodyTableView() const { return m_bodyTableView; }
    int currentPage() const { return m_currentPage; }
    QVariantList listDataSource() const { return m_listDataSource; }

    void loadListData();
    void footViewBeginRefresh();
    // A new empty-state view on each call.
    ui::View *emptyView();

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void addTableView();
    void endFooter();

    QPointer<ui::TableView> m_bodyTableView;
    int m_currentPage = 0;
    QVariantList m_listDataSource;
    // A page is on its way: a pull-up meanwhile asks for nothing more.
    bool m_loading = false;
};

} // namespace velunto::usercentre
