#include "PagedCachedList.h"

#include "TaskDetailVC.h"
#include "TaskItemCell.h"
#include "kit/ConfigKeys.h"
#include "kit/DownLoadTools.h"
#include "kit/KQBaseViewContrller.h"
#include "kit/PullDownNormalHeader.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"

#include <QDir>
#include <QRegularExpression>

namespace velunto::tasks {

namespace {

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
}

PagedCachedList::~PagedCachedList()
{
    if (m_table) {
        if (m_table->dataSource() == this)
            m_table->setDataSource(nullptr);
        if (m_table->delegate() == this)
            m_table->setDelegate(nullptr);
    }
}

PagedCachedList::ModelPtr PagedCachedList::model() const
{
    return m_configuration.model ? m_configuration.model() : nullptr;
}

void PagedCachedList::beginRefreshing()
{
    if (m_header)
        m_header->beginRefreshing();
}

// The cache

QString PagedCachedList::cacheFilePath(const QString &key)
{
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
    if (!content || content->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return recordsOnly(content->toList());
}

bool PagedCachedList::writeCache(const QString &key, const QVariantList &records)
{
    const QString path = cacheFilePath(key);
    return !path.isEmpty() && foundation::PropertyList::writeFile(path, records);
}

// Pages

void PagedCachedList::send(int page, const QVariantMap &fields,
                           std::function<void(const QVariant &)> succeeded, std::function<void()> failed)
{
    if (!m_screen) {
        failed();
        return;
    }
    QVariantMap form = fields;
    form.insert(QStringLiteral("page"), QString::number(page));
    m_screen->downLoadTools()->postJsonDataWithUrlStr(
        kit::setting(kit::config::kApiBase) + m_configuration.path, form,
        [succeeded](quint64, const QVariant &reply) { succeeded(reply); },
        [failed](quint64, const net::HttpResult &) { failed(); }, *this);
}

void PagedCachedList::headerRefresh()
{
    if (const std::optional<QVariantList> cached = readCache(m_configuration.key)) {
        auto model = std::make_shared<ClassListModel>();
        model->setCurrentPage(1);
        model->setDataSource(*cached);
        m_configuration.setModel(model);
        // Cached rows are never left under the empty-state view of an earlier empty reply.
        updateEmptyView();
        reload();
    }
    const QVariantMap fields =
        m_configuration.firstPageFields ? m_configuration.firstPageFields() : QVariantMap();
    send(
        1, fields, [this](const QVariant &reply) { firstPageArrived(reply); },
        [this] {
            if (m_header)
                m_header->endRefreshing();
            reload();
        });
}

void PagedCachedList::firstPageArrived(const QVariant &reply)
{
    if (m_header)
        m_header->endRefreshing();
    if (reply.isNull())
        return;
    const QVariantMap envelope = foundation::mapValue(reply);
    auto model = std::make_shared<ClassListModel>();
    model->setCurrentPage(1);
    const QVariantList records = recordsOnly(foundation::listValue(envelope, QStringLiteral("data")));
    if (foundation::boolValue(envelope, QStringLiteral("status")) && !records.isEmpty()) {
        model->setDataSource(records);
        writeCache(m_configuration.key, records);
    }
    m_configuration.setModel(model);
    updateEmptyView();
    reload();
}

void PagedCachedList::footerRefresh()
{
    if (m_header && m_header->isRefreshing()) {
        if (m_footer)
            m_footer->endRefreshing();
        return;
    }
    const ModelPtr sentFor = model();
    const int page = sentFor ? sentFor->currentPage() + 1 : 1;
    const QVariantMap fields =
        m_configuration.nextPageFields ? m_configuration.nextPageFields() : QVariantMap();
    send(
        page, fields, [this, sentFor](const QVariant &reply) { nextPageArrived(sentFor, reply); },
        [this] {
            if (m_footer)
                m_footer->endRefreshing();
            reload();
        });
}

void PagedCachedList::nextPageArrived(const ModelPtr &sentFor, const QVariant &reply)
{
    if (m_footer)
        m_footer->endRefreshing();
    if (reply.isNull())
        return;
    // A header refresh replaced the model meanwhile: this page belongs to a list no longer shown.
    ModelPtr current = model();
    if (current != sentFor)
        return;
    const QVariantMap envelope = foundation::mapValue(reply);
    if (!foundation::boolValue(envelope, QStringLiteral("status")))
        return;
    if (!current) {
        // A footer pulled before any model: its page starts one (the cache keeps first pages only).
        current = std::make_shared<ClassListModel>();
        current->setCurrentPage(0);
        m_configuration.setModel(current);
    }
    current->setCurrentPage(current->currentPage() + 1);
    current->dataSource().append(recordsOnly(foundation::listValue(envelope, QStringLiteral("data"))));
    updateEmptyView();
    reload();
}

void PagedCachedList::updateEmptyView()
{
    if (!m_emptyView)
        return;
    const ModelPtr current = model();
    m_emptyView->setViewHidden(current && !current->dataSource().isEmpty());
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
    return current ? int(current->dataSource().size()) : 0;
}

ui::TableViewCell *PagedCachedList::cellForRowAtIndexPath(ui::TableView *tableView,
                                                          const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<TaskItemCell *>(
        tableView->dequeueReusableCellWithIdentifier(TaskItemCell::kReuseIdentifier));
    if (!cell)
        cell = new TaskItemCell;
    const ModelPtr current = model();
    if (current && indexPath.row() < current->dataSource().size())
        cell->setTaskRecord(foundation::mapValue(current->dataSource().at(indexPath.row())));
    return cell;
}

qreal PagedCachedList::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return TaskItemCell::kRowHeight;
}

void PagedCachedList::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    const ModelPtr current = model();
    if (!current || indexPath.row() >= current->dataSource().size() || !m_screen)
        return;
    ui::NavigationController *navigation = m_screen->navigationController();
    if (!navigation)
        return;
    auto *detail = new TaskDetailVC;
    detail->setTaskData(foundation::mapValue(current->dataSource().at(indexPath.row())));
    detail->setIsSHowBack(true);
    navigation->pushViewController(detail, true);
}

} // namespace velunto::tasks
