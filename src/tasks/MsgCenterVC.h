#pragma once

#include "MsgItemModel.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/requests/LatestRequest.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>

namespace velunto::kit {
template <typename T> struct ApiResult;
}

namespace velunto::ui {
class View;
}

namespace velunto::tasks {

// The message centre: the notices kept for the signed-in user, page by page. A task notice shows the task's
// picture and a status badge and opens the task; other notices only show. A pull-down starts again from
// the first page; a reply sent before the latest pull-down is dropped, and a pull-up sends nothing while a
// next page is on its way.
class MsgCenterVC : public kit::KQBaseViewContrller,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate
{
    Q_OBJECT
public:
    explicit MsgCenterVC(QObject *parent = nullptr);
    ~MsgCenterVC() override;

    ui::TableView *bodyTableView() const { return m_bodyTableView; }
    kit::PullDownNormalHeader *header() const { return m_header; }
    ui::RefreshControlFooter *footer() const { return m_footer; }
    const QList<MsgItemModel> &dataSource() const { return m_dataSource; }
    qint64 currentPager() const { return m_currentPager; }

    void beginRefreshFirstPageData();
    void beginRefreshNextPageData();
    void dealNetData(const kit::ApiResult<QList<MsgItemModel>> &page);
    ui::View *emptyView();

    // ui::TableViewDataSource, ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void beginDealloc() override;

private:
    void addBodyView();
    void endRefreshing();

    QPointer<ui::TableView> m_bodyTableView;
    QPointer<kit::PullDownNormalHeader> m_header;
    QPointer<ui::RefreshControlFooter> m_footer;
    QList<MsgItemModel> m_dataSource;
    // Row heights by notice text: measuring every row again on each reload costs a frame at 1,000 rows.
    QHash<QString, qreal> m_rowHeights;
    qint64 m_currentPager = 0;
    // The page on its way, if any.
    kit::LatestRequest m_pageRequest;
};

} // namespace velunto::tasks
