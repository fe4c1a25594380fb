/*
 * Fills a table with a task list that is paged and cached. The constructor makes this object the
 * table's data source and delegate, and attaches a pull-down header and a pull-up footer whose
 * blocks do nothing once the list is gone. headerRefresh shows the cached first page at once, then
 * asks for page 1; firstPageArrived replaces the model and rewrites the cache. footerRefresh asks
 * for the page after the current model's, and nextPageArrived appends it only if that same model
 * is still in the slot. The model is always read through the configuration's getter, so every row
 * method sees whatever the slot holds now.
 */
#include "PagedCachedList.h"

#include "TaskDetailVC.h"
#include "TaskItemCell.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"

#include <QDir>
#include <QRegularExpression>

namespace velunto::tasks {

namespace {

// Keeps only map values, so each row can be read as a record. Example: [map, "x", map] becomes
// [map, map].
QVariantList recordsOnly(const QVariantList &values)
{
    QVariantList records;
    for (const QVariant &value : values) {
        if (value.typeId() == QMetaType::QVariantMap)
            records.append(value);
    }
    return records;
}

} // namespace

PagedCachedList::PagedCachedList(Configuration configuration, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_table(m_configuration.table),
      m_screen(m_configuration.screen), m_emptyView(m_configuration.emptyView)
{
    // Without a table nothing is wired: header and footer stay null, so beginRefreshing and
    // endHeaderRefresh do nothing, and the empty view is left as it was.
    if (!m_table)
        return;
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    QPointer<PagedCachedList> self(this);
    m_header = kit::PullDownNormalHeader::headerWithRefreshingBlock([self] {
        if (self)
            self->headerRefresh();
    });
    m_header->attachTo(m_table);
    m_footer = ui::RefreshControlFooter::footerWithRefreshingBlock([self] {
        if (self)
            self->footerRefresh();
    });
    m_footer->attachTo(m_table);
    // Nothing is known of the list before its first answer.
    if (m_emptyView)
        m_emptyView->setViewHidden(true);
}

PagedCachedList::~PagedCachedList()
{
    // The list unsets itself only where it is still the table's data source or delegate, so a
    // table since given to another object keeps it. A table already deleted is skipped, since
    // m_table is a QPointer.
    if (m_table) {
        if (m_table->dataSource() == this)
            m_table->setDataSource(nullptr);
        if (m_table->delegate() == this)
            m_table->setDelegate(nullptr);
    }
}

PagedCachedList::ModelPtr PagedCachedList::model() const
{
    // A configuration without a getter reads as having no model.
    return m_configuration.model ? m_configuration.model() : nullptr;
}

void PagedCachedList::releaseTable()
{
    if (!m_table)
        return;
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
    m_table->removeFromSuperview();
}

void PagedCachedList::beginRefreshing()
{
    if (m_header)
        m_header->beginRefreshing();
}

// The cache

QString PagedCachedList::cacheFilePath(const QString &key)
{
    // Only letters, digits, underscore and hyphen pass, so no key can reach outside the caches
    // directory. The empty key also fails, since + needs one character. "tasks_1" gives
    // "<caches>/tasks_1.plist"; "a/b" gives "".
    static const QRegularExpression safeKey(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!safeKey.match(key).hasMatch())
        return QString();
    return QDir(foundation::Paths::cachesDir()).filePath(key + QStringLiteral(".plist"));
}

std::optional<QVariantList> PagedCachedList::readCache(const QString &key)
{
    const QString path = cacheFilePath(key);
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QVariant> content = foundation::PropertyList::readFile(path);
    // A missing, unreadable or non-array file gives nothing, which headerRefresh treats as no
    // cache. An empty array gives an empty list instead.
    if (!content || content->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return recordsOnly(content->toList());
}

bool PagedCachedList::writeCache(const QString &key, const QVariantList &records)
{
    const QString path = cacheFilePath(key);
    // A key that may not name a file gives false, and nothing is written.
    return !path.isEmpty() && foundation::PropertyList::writeFile(path, records);
}

// Pages

void PagedCachedList::send(int page, bool firstPage, std::function<void(const TaskListPage &)> answered,
                           std::function<void()> failed)
{
    // Without a screen or a request function, failed runs at once, before send returns.
    if (!m_screen || !m_configuration.requestPage) {
        failed();
        return;
    }
    m_configuration.requestPage(*m_screen->downLoadTools(), page, firstPage, *this,
                                [answered, failed](const TaskListPage &reply) {
                                    // Only transport failures go to failed. Every other reply,
                                    // answered or not, goes to answered, which checks isAnswered
                                    // itself.
                                    if (reply.reply.isNetworkFailure())
                                        failed();
                                    else
                                        answered(reply);
                                });
}

void PagedCachedList::headerRefresh()
{
    if (const std::optional<QVariantList> cached = readCache(m_configuration.key)) {
        auto model = std::make_shared<ClassListModel>();
        // The cached rows count as page 1, so a footer pull right after them asks for page 2.
        model->setCurrentPage(1);
        model->setDataSource(*cached);
        m_configuration.setModel(model);
        // Cached rows are never left under the empty-state view of an earlier empty reply.
        updateEmptyView();
        reload();
    }
    send(
        1, true, [this](const TaskListPage &page) { firstPageArrived(page); },
        [this] {
            endHeaderRefresh();
            updateEmptyView();
            reload();
        });
}

void PagedCachedList::endHeaderRefresh()
{
    if (!m_header || !m_header->isRefreshing())
        return;
    m_header->endRefreshing();
    // Records when the band will have finished leaving. Example: now 10 000 ms with an end
    // animation of 300 ms gives 10 300.
    m_headerLeavingUntilMs = foundation::Clock::current().nowMs() + ui::RefreshControl::kEndAnimationMs;
}

void PagedCachedList::firstPageArrived(const TaskListPage &page)
{
    endHeaderRefresh();
    // A reply that is not answered keeps the current model, which may be the cached one.
    if (!page.reply.isAnswered()) {
        updateEmptyView();
        return;
    }
    auto model = std::make_shared<ClassListModel>();
    model->setCurrentPage(1);
    // An empty or missing page gives an empty model, but the cache is left as it is, so the cache
    // keeps the last non-empty first page.
    if (page.value && !page.value->isEmpty()) {
        model->setDataSource(*page.value);
        writeCache(m_configuration.key, *page.value);
    }
    m_configuration.setModel(model);
    updateEmptyView();
    reload();
}

void PagedCachedList::footerRefresh()
{
    // A footer pull during a header refresh ends at once without a request, since the coming first
    // page would replace the model anyway.
    if (m_header && m_header->isRefreshing()) {
        if (m_footer)
            m_footer->endRefreshing();
        return;
    }
    // The model in force now is captured; the shared pointer keeps it alive until the reply, for
    // the identity check in nextPageArrived.
    const ModelPtr sentFor = model();
    // The page asked for is the model's page plus one; with no model it is page 1.
    const int page = sentFor ? sentFor->currentPage() + 1 : 1;
    send(
        page, false, [this, sentFor](const TaskListPage &reply) { nextPageArrived(sentFor, reply); },
        [this] {
            if (m_footer)
                m_footer->endRefreshing();
            reload();
        });
}

void PagedCachedList::nextPageArrived(const ModelPtr &sentFor, const TaskListPage &page)
{
    if (m_footer)
        m_footer->endRefreshing();
    if (!page.reply.isAnswered())
        return;
    // A header refresh replaced the model meanwhile: this page belongs to a list no longer shown.
    ModelPtr current = model();
    if (current != sentFor)
        return;
    // Without a value, nothing is appended and the page is not counted.
    if (!page.value)
        return;
    if (!current) {
        // A footer pulled before any model: its page starts one (the cache keeps first pages only).
        current = std::make_shared<ClassListModel>();
        // It starts at 0 so that the step below makes it page 1.
        current->setCurrentPage(0);
        m_configuration.setModel(current);
    }
    // Example: a model at page 2 with 20 rows and a reply of 10 records becomes page 3 with 30
    // rows. An empty reply still counts its page.
    current->setCurrentPage(current->currentPage() + 1);
    current->dataSource().append(*page.value);
    updateEmptyView();
    reload();
}

void PagedCachedList::updateEmptyView()
{
    if (!m_emptyView)
        return;
    const ModelPtr current = model();
    // When there are rows, the empty view is hidden at once, without waiting for the band.
    if (current && !current->dataSource().isEmpty()) {
        m_emptyView->setViewHidden(true);
        return;
    }
    // While the refresh band goes back up the content rides up with it: the empty view shows once it is
    // at rest, rather than jumping up under the user's eyes.
    const qint64 leftMs = m_headerLeavingUntilMs - foundation::Clock::current().nowMs();
    // Example: the band leaves at 10 300 and it is now 10 100, so the check runs again in 200 ms.
    // It reads the model again then, so rows that arrived meanwhile keep the view hidden.
    if (leftMs > 0) {
        foundation::Timer::singleShot(int(leftMs), this, [this] { updateEmptyView(); });
        return;
    }
    m_emptyView->setViewHidden(false);
}

void PagedCachedList::reload()
{
    if (m_table)
        m_table->reloadData();
}

// Rows

int PagedCachedList::numberOfRowsInSection(ui::TableView *, int)
{
    const ModelPtr current = model();
    // The count is taken from the slot's current model; with none there are no rows.
    return current ? int(current->dataSource().size()) : 0;
}

ui::TableViewCell *PagedCachedList::cellForRowAtIndexPath(ui::TableView *tableView,
                                                          const ui::IndexPath &indexPath)
{
    // A reused view that is not a TaskItemCell comes back null from qobject_cast, and a new cell
    // is made.
    auto *cell = qobject_cast<TaskItemCell *>(
        tableView->dequeueReusableCellWithIdentifier(TaskItemCell::kReuseIdentifier));
    if (!cell)
        cell = new TaskItemCell;
    const ModelPtr current = model();
    // A cell is filled only for a row the current model has.
    if (current && indexPath.row() < current->dataSource().size())
        cell->setTaskRecord(foundation::mapValue(current->dataSource().at(indexPath.row())));
    return cell;
}

qreal PagedCachedList::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    // Every row has the same fixed height.
    return TaskItemCell::kRowHeight;
}

void PagedCachedList::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    const ModelPtr current = model();
    // Taps on rows beyond the model, or on a list without a screen or navigation controller, are
    // ignored.
    if (!current || indexPath.row() >= current->dataSource().size() || !m_screen)
        return;
    ui::NavigationController *navigation = m_screen->navigationController();
    if (!navigation)
        return;
    auto *detail = new TaskDetailVC;
    // The detail gets the tapped record itself and is pushed with animation.
    detail->setTaskData(foundation::mapValue(current->dataSource().at(indexPath.row())));
    detail->setIsSHowBack(true);
    navigation->pushViewController(detail, true);
}

} // namespace velunto::tasks
