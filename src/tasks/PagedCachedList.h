#pragma once

#include "ClassListModel.h"
#include "TaskListApi.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace velunto::ui {
class View;
}
namespace velunto::kit {
class DownLoadTools;
class KQBaseViewContrller;
} // namespace velunto::kit

namespace velunto::tasks {

// A task list that shows its cached first page at once, replaces it with the server's first page, and
// grows page by page when pulled up. It is the table's data source and delegate: one section of 94-point
// task rows; a tap opens the task's detail screen.
//
// Configuration (all set once, before the list is used):
// - `key`: the list's name. Its cache file is "<caches dir>/<key>.plist", an XML property list array of the
//   last first page that came back with `status` true and at least one record (null values left out). A
//   key outside [A-Za-z0-9_-]+ gets no cache file. Lists with the same key share the file.
// - `table`: the table the list fills; the list attaches its pull-down header and pull-up footer to it.
// - `model` / `setModel`: the slot that holds the list's current ClassListModel (none at first). A header
//   refresh puts a new model in it; a next page adds to the model it was asked for.
// - `screen`: the screen the list belongs to: its own request tool sends the pages, and the task detail is
//   pushed on its navigation controller.
// - `requestPage`: asks for a page (TaskListApi) with the screen's tool, bound to the list; told whether it
//   is the first page. Called each time a page is asked for.
// - `emptyView` (optional): hidden until the first page is answered or fails; then shown while the list
//   has no rows (once the header's band has gone back up, so that it never moves), hidden while it has.
//
// Replies: a first page that is not JSON leaves the list as it is; any other first page replaces the
// model (empty when `status` is false). A next page with `status` true adds its records (even none) and
// counts the page. A next page whose model was replaced meanwhile by a header refresh is dropped. A
// transport failure only ends the refresh control and reloads the table. No failure shows a message.
class PagedCachedList : public QObject, public ui::TableViewDataSource, public ui::TableViewDelegate
{
    Q_OBJECT
public:
    using ModelPtr = std::shared_ptr<ClassListModel>;

    struct Configuration
    {
        QString key;
        ui::TableView *table = nullptr;
        std::function<ModelPtr()> model;
        std::function<void(ModelPtr)> setModel;
        kit::KQBaseViewContrller *screen = nullptr;
        std::function<void(kit::DownLoadTools &tool, int page, bool firstPage, QObject &context,
                           TaskListApi::PageDone done)>
            requestPage;
        ui::View *emptyView = nullptr;
    };

    explicit PagedCachedList(Configuration configuration, QObject *parent = nullptr);
    ~PagedCachedList() override;

    QString key() const { return m_configuration.key; }
    ui::TableView *table() const { return m_table; }
    kit::PullDownNormalHeader *header() const { return m_header; }
    ui::RefreshControlFooter *footer() const { return m_footer; }
    ModelPtr model() const;

    // Starts a header refresh as a pull would (the header shows refreshing, then the refresh runs).
    void beginRefreshing();

    // Takes the table out of its screen, no longer filled by this list.
    void releaseTable();

    // The header's and the footer's work.
    void headerRefresh();
    void footerRefresh();

    // The cache file of a key, or "" for a key that may not name one.
    static QString cacheFilePath(const QString &key);
    // The cached records of a key (maps only), or nothing when there is no readable array.
    static std::optional<QVariantList> readCache(const QString &key);
    static bool writeCache(const QString &key, const QVariantList &records);

    // ui::TableViewDataSource, ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    void send(int page, bool firstPage, std::function<void(const TaskListPage &page)> answered,
              std::function<void()> failed);
    // Ends the header's refresh, noting when its band will have gone.
    void endHeaderRefresh();
    void firstPageArrived(const TaskListPage &page);
    void nextPageArrived(const ModelPtr &sentFor, const TaskListPage &page);
    void updateEmptyView();
    void reload();

    Configuration m_configuration;
    QPointer<ui::TableView> m_table;
    QPointer<kit::KQBaseViewContrller> m_screen;
    QPointer<ui::View> m_emptyView;
    QPointer<kit::PullDownNormalHeader> m_header;
    QPointer<ui::RefreshControlFooter> m_footer;
    // When the band of the last ended header refresh is out of view (on the app clock).
    qint64 m_headerLeavingUntilMs = 0;
};

} // namespace velunto::tasks
