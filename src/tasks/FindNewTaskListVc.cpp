#include "FindNewTaskListVc.h"

#include "PagedCachedList.h"
#include "kit/DefaultsKeys.h"
#include "kit/Settings.h"
#include "platform/ui/scrolling/TableView.h"

namespace velunto::tasks {

namespace {
const QString kListPath = QStringLiteral("/Task/List?");
} // namespace

FindNewTaskListVc::FindNewTaskListVc(QObject *parent) : kit::KQBaseViewContrller(parent) {}

FindNewTaskListVc::~FindNewTaskListVc() = default;

PagedCachedList *FindNewTaskListVc::list() const
{
    return m_list;
}

ui::TableView *FindNewTaskListVc::bodyListView()
{
    if (!m_bodyListView) {
        m_bodyListView = new ui::TableView(viewContent()->bounds(), ui::TableView::Style::Plain);
        m_bodyListView->setObjectName(QStringLiteral("bodyListView"));
        m_bodyListView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        m_bodyListView->setBackgroundColor(QColor(245, 245, 245));
    }
    return m_bodyListView;
}

QVariantMap FindNewTaskListVc::firstPageFields() const
{
    QVariantMap fields;
    kit::addAccessTokenIfSignedIn(fields);
    // Without a token the page is asked for as the app itself.
    if (!fields.contains(kit::keys::kAccessToken))
        fields.insert(kit::clientCredentials());
    fields.insert(QStringLiteral("property"), m_idString);
    return fields;
}

QVariantMap FindNewTaskListVc::nextPageFields() const
{
    QVariantMap fields = kit::clientCredentials();
    fields.insert(QStringLiteral("property"), m_idString);
    kit::addAccessTokenIfSignedIn(fields);
    return fields;
}

void FindNewTaskListVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    setIsSHowBack(true);
    ui::TableView *table = bodyListView();
    viewContent()->addSubview(table);

    PagedCachedList::Configuration configuration;
    configuration.key = m_idString;
    configuration.table = table;
    configuration.model = [this] { return m_dataModel; };
    configuration.setModel = [this](PagedCachedList::ModelPtr model) { m_dataModel = std::move(model); };
    configuration.screen = this;
    configuration.path = kListPath;
    configuration.firstPageFields = [this] { return firstPageFields(); };
    configuration.nextPageFields = [this] { return nextPageFields(); };
    m_list = new PagedCachedList(std::move(configuration), this);
    m_list->beginRefreshing();
}

void FindNewTaskListVc::beginDealloc()
{
    if (m_bodyListView) {
        m_bodyListView->setDataSource(nullptr);
        m_bodyListView->setDelegate(nullptr);
        m_bodyListView->removeFromSuperview();
    }
}

} // namespace velunto::tasks
