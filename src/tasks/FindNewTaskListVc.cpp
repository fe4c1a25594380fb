/*
 * Shows one filtered task list. The screen owns a plain table and passes it, with its filter id,
 * to a PagedCachedList that loads, pages and caches it. The list reads and writes the screen's
 * model through the two lambdas, so the model lives on the screen while the list drives it.
 * setIdString must be called before viewDidLoad, because the cache key is copied from the id
 * there.
 */
#include "FindNewTaskListVc.h"

#include "PagedCachedList.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/scrolling/TableView.h"

namespace velunto::tasks {

FindNewTaskListVc::FindNewTaskListVc(QObject *parent) : kit::KQBaseViewContrller(parent) {}

FindNewTaskListVc::~FindNewTaskListVc() = default;

PagedCachedList *FindNewTaskListVc::list() const
{
    return m_list;
}

ui::TableView *FindNewTaskListVc::bodyListView()
{
    // Made once; a later call returns the same table, and makes a new one only after the QPointer
    // has gone null.
    if (!m_bodyListView) {
        m_bodyListView = new ui::TableView(viewContent()->bounds(), ui::TableView::Style::Plain);
        m_bodyListView->setObjectName(QStringLiteral("bodyListView"));
        m_bodyListView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        m_bodyListView->setBackgroundColor(kit::palette::background());
    }
    return m_bodyListView;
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
    // The list never holds the model itself; it asks the screen each time and stores a new one
    // back through setModel.
    configuration.model = [this] { return m_dataModel; };
    configuration.setModel = [this](PagedCachedList::ModelPtr model) { m_dataModel = std::move(model); };
    configuration.screen = this;
    configuration.requestPage = [this](kit::DownLoadTools &tool, int page, bool firstPage, QObject &context,
                                       TaskListApi::PageDone done) {
        TaskListApi::propertyPage(tool, m_idString, page, firstPage, context, std::move(done));
    };
    m_list = new PagedCachedList(std::move(configuration), this);
    // The first page is asked for as soon as the view loads.
    m_list->beginRefreshing();
}

void FindNewTaskListVc::beginDealloc()
{
    // Clearing the data source and delegate first keeps the table from calling back into this
    // screen while it is torn down.
    if (m_bodyListView) {
        m_bodyListView->setDataSource(nullptr);
        m_bodyListView->setDelegate(nullptr);
        m_bodyListView->removeFromSuperview();
    }
}

} // namespace velunto::tasks
