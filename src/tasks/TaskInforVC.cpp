/*
 * Builds the My Tasks screen: a paging title bar whose tabs come from the shipped tab list, one
 * table per tab served by a MyTaskList, and a red dot on each tab title driven by the user's task
 * prompt flags. Each list reads and stores its model in m_modelDict under the tab's idKey, so the
 * screen can tell which tabs have loaded. Showing a tab, from viewWillAppear or the bar's page
 * callback, runs loadData, which clears that tab's flag, redraws the dots and starts a refresh
 * only for a tab with no model yet. beginDealloc releases the tables and tears down the bar.
 */
#include "TaskInforVC.h"

#include "EmptyTipsView.h"
#include "MsgCenterVC.h"
#include "MyTaskItemCell.h"
#include "PagedCachedList.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/user/MyTaskPromptModel.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/Label.h"

namespace velunto::tasks {

namespace {

// One tab's list: the paged cached list with My Tasks rows, which carry the tab's sub text.
class MyTaskList : public PagedCachedList
{
public:
    // The sub text is kept per list, so every row of one tab shows the same status line.
    MyTaskList(Configuration configuration, QString subText, QObject *parent)
        : PagedCachedList(std::move(configuration), parent), m_subText(std::move(subText))
    {
    }

    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override
    {
        // A dequeued cell of another class becomes null through qobject_cast and is replaced by a
        // new MyTaskItemCell.
        auto *cell = qobject_cast<MyTaskItemCell *>(
            tableView->dequeueReusableCellWithIdentifier(MyTaskItemCell::kReuseIdentifier));
        if (!cell)
            cell = new MyTaskItemCell;
        // The row is filled only when a model exists and the row index is inside its data source;
        // otherwise this call returns the cell without filling it.
        const ModelPtr current = model();
        if (current && indexPath.row() < current->dataSource().size())
            cell->setTaskRecord(foundation::mapValue(current->dataSource().at(indexPath.row())), m_subText);
        return cell;
    }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        // Every row has the same fixed height, so the table never measures a record.
        return MyTaskItemCell::kRowHeight;
    }

private:
    QString m_subText;
};

} // namespace

// Dots and sub texts go by index, for four tabs.
TaskInforVC::TaskInforVC(QObject *parent)
    : kit::KQBaseViewContrller(parent), m_titleDataArray(QStringLiteral(":/lists/my_task.plist"), kMaxTabs)
{
    setTitle(QStringLiteral("我的任务"));
}

TaskInforVC::~TaskInforVC() = default;

QVariantList TaskInforVC::titleDataArray()
{
    return m_titleDataArray.records();
}

QString TaskInforVC::cacheKey(const QString &idKey)
{
    // The id is read from the user defaults on each call; with no id or no idKey the key is empty,
    // e.g. idKey "in" with id "42" gives "in_42".
    const QString id = foundation::UserDefaults::standard().stringForKey(kit::keys::kId);
    if (id.isEmpty() || idKey.isEmpty())
        return QString();
    return idKey + QLatin1Char('_') + id;
}

QStringList TaskInforVC::getCellSubTitles()
{
    // Indexed like the tabs; the third entry is empty, so rows of the third tab show no sub text.
    return {QStringLiteral("任务还未完成，请继续任务"), QStringLiteral("步骤已经完成，请耐心等待审核"),
            QString(), QStringLiteral("任务已经完成")};
}

QString TaskInforVC::idKeyAt(int index)
{
    return m_titleDataArray.valueAt(index, QStringLiteral("idKey"));
}

PagedCachedList *TaskInforVC::listAt(int index) const
{
    // Out of range gives null, and so does a list that has already been deleted, through the
    // QPointer.
    return index >= 0 && index < m_lists.size() ? m_lists.at(index).data() : nullptr;
}

int TaskInforVC::getCurrentScrollPageNum() const
{
    // Without a title bar the page counts as 0, so the current tab falls back to the first.
    return m_titleBar ? m_titleBar->currentPage() : 0;
}

QString TaskInforVC::getCurrentIdKey()
{
    return idKeyAt(getCurrentScrollPageNum());
}

std::shared_ptr<ClassListModel> TaskInforVC::getCurrentListModel()
{
    // A null pointer when the current tab has not stored a model yet.
    return m_modelDict.value(getCurrentIdKey());
}

// Building

void TaskInforVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    viewContent()->setBackgroundColor(kit::palette::background());
    // The titles come first because addBodyView adds each page table through m_titleBar.
    addTitleViews();
    addBodyView();
}

void TaskInforVC::addNVLeftBtn()
{
    // A second call adds no second button.
    if (m_leftNvBtn)
        return;
    m_leftNvBtn = kit::KQButton::buttonFrame(QRectF(2, ui::Application::statusBarHeight(), 44, 44),
                                             ui::Image::named(QStringLiteral("msg")), ui::Image());
    m_leftNvBtn->setObjectName(QStringLiteral("leftNvBtn"));
    m_leftNvBtn->addTarget(this, [this](ui::Button *) { leftBtnClick(); });
    addNvView();
    nvView()->addSubview(m_leftNvBtn);
}

void TaskInforVC::addTitleViews()
{
    kit::PagingTitleBar::Look look;
    look.titles = m_titleDataArray.values(QStringLiteral("name"));
    // Four buttons share the width, each 5 points narrower than a quarter; a content width of 375
    // gives 88.75.
    look.buttonWidth = viewContent()->width() / 4 - 5;
    // Screens 320 wide or narrower use font 15, wider ones 17.
    look.fontSize = kit::screenWidth() <= 320 ? 15 : 17;
    look.lineName = QStringLiteral("btmLine");
    m_titleBar = new kit::PagingTitleBar(viewContent(), look, this);
    // The page index is ignored; loadData reads the current page from the bar itself.
    m_titleBar->setPageShown([this](int) { loadData(); });
    for (int i = 0; i < look.titles.size(); ++i) {
        // Right of the title, and inside its button however narrow the screen makes it.
        auto *dot = new ui::View(QRectF(qMin(look.buttonWidth / 2 + 30, look.buttonWidth - 12), 10, 10, 10));
        // For a button 88.75 wide the dot sits at x 74.375 (half plus 30); at 70 wide it is pulled
        // in to 58 (width less 12).
        dot->setObjectName(QStringLiteral("redPoint%1").arg(i));
        // The tag is how reSetRedPointState and each footer block find the dot again on the title
        // scroll view.
        dot->setTag(kRedPointTag + i);
        dot->setBackgroundColor(kit::palette::red());
        dot->setCornerRadius(5);
        dot->setClipsToBounds(true);
        m_titleBar->titleButton(i)->addSubview(dot);
    }
    // The dots take the stored flags as soon as they exist.
    reSetRedPointState();
}

void TaskInforVC::addBodyView()
{
    // Indexed by tab; value(i) yields an empty sub text for a tab past the list's end.
    const QStringList subTitles = getCellSubTitles();
    const QVariantList tabs = titleDataArray();
    for (int i = 0; i < tabs.size(); ++i) {
        ui::TableView *table = m_titleBar->addPageTable(i, kit::palette::background(), kTableTag + i);
        // The empty view must exist before the configuration looks it up by tag below.
        emptyView(table);

        const QString idKey = idKeyAt(i);
        PagedCachedList::Configuration configuration;
        // Per user, so that a next user never sees the last one's tasks.
        configuration.key = cacheKey(idKey);
        configuration.table = table;
        // Reading and writing through m_modelDict lets loadData and getCurrentListModel see the
        // same model the list uses.
        configuration.model = [this, idKey] { return m_modelDict.value(idKey); };
        configuration.setModel = [this, idKey](PagedCachedList::ModelPtr model) {
            m_modelDict.insert(idKey, std::move(model));
        };
        configuration.screen = this;
        // The unnamed flag is ignored; each page is asked for by the tab's idKey alone.
        configuration.requestPage = [idKey](kit::DownLoadTools &tool, int page, bool, QObject &context,
                                            TaskListApi::PageDone done) {
            TaskListApi::myTaskPage(tool, idKey, page, context, std::move(done));
        };
        configuration.emptyView = table->viewWithTag(table->tag() + kEmptyViewTagOffset);
        auto *list = new MyTaskList(std::move(configuration), subTitles.value(i), this);
        // Pulling up first takes the tab's dot away.
        QPointer<MyTaskList> guard(list);
        // The guard keeps the block from calling into a list that has been deleted; the dot is
        // only hidden here, its flag stays as it is.
        list->footer()->setRefreshingBlock([this, guard, i] {
            if (!guard)
                return;
            if (kit::KQScrollView *titles = titleScrollView()) {
                if (ui::View *dot = titles->viewWithTag(kRedPointTag + i))
                    dot->setViewHidden(true);
            }
            guard->footerRefresh();
        });
        // The position in m_lists matches the tab index that listAt uses.
        m_lists.append(list);
    }
}

void TaskInforVC::emptyView(ui::TableView *table)
{
    // The tips view covers the whole table frame and is given the content height.
    auto *view = new EmptyTipsView(QRectF(QPointF(0, 0), table->frame().size()), viewContent()->height(),
                                   QStringLiteral("兼职任务火速做起来......"));
    view->setTag(table->tag() + kEmptyViewTagOffset);
    table->addSubview(view);
}

// Red dots

void TaskInforVC::reSetRedPointState()
{
    // Before the titles are built there are no dots to set.
    kit::KQScrollView *titles = titleScrollView();
    if (!titles)
        return;
    kit::MyTaskPromptModel *flags = kit::KQUser::share()->taskPromptModel();
    // The order in, wait, reject, done matches tab indexes 0 to 3 and the cases of clearFlag.
    const bool shown[kMaxTabs] = {flags->in_(), flags->wait(), flags->reject(), flags->done()};
    for (int i = 0; i < kMaxTabs; ++i) {
        // A tab without a dot, when fewer than four titles exist, is skipped.
        if (ui::View *dot = titles->viewWithTag(kRedPointTag + i))
            dot->setViewHidden(!shown[i]);
    }
}

void TaskInforVC::clearFlag(int index)
{
    kit::MyTaskPromptModel *flags = kit::KQUser::share()->taskPromptModel();
    // An index outside 0 to 3 clears nothing.
    switch (index) {
    case 0:
        flags->setIn_(false);
        break;
    case 1:
        flags->setWait(false);
        break;
    case 2:
        flags->setReject(false);
        break;
    case 3:
        flags->setDone(false);
        break;
    default:
        break;
    }
}

// Showing a tab

void TaskInforVC::loadData()
{
    const int p = getCurrentScrollPageNum();
    clearFlag(p);
    reSetRedPointState();
    // A tab that has loaded keeps its rows until the user pulls; only a tab without a model
    // refreshes on showing.
    if (!m_modelDict.contains(idKeyAt(p))) {
        if (PagedCachedList *list = listAt(p))
            list->beginRefreshing();
    }
}

void TaskInforVC::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    // loadData redraws the dots before setAll(false) below, so other tabs' dots stay visible on
    // this appearance although their flags are then cleared.
    loadData();
    if (ui::TabBarController *tabs = tabBarController()) {
        // The tab bar's own task dot is found by object name and hidden whenever this screen
        // appears.
        if (auto *dot = tabs->tabBar()->findChild<ui::View *>(QStringLiteral("taskRedView")))
            dot->setViewHidden(true);
    }
    kit::KQUser::share()->taskPromptModel()->setAll(false);
}

void TaskInforVC::titleBtnClick(int tag)
{
    // The tag goes straight to the bar, which switches the page.
    if (m_titleBar)
        m_titleBar->titleBtnClick(tag);
}

// The message centre

void TaskInforVC::leftBtnClick()
{
    ui::NavigationController *navigation = navigationController();
    // Without a navigation controller the tap does nothing.
    if (!navigation)
        return;
    auto *messages = new MsgCenterVC;
    messages->setIsSHowBack(true);
    navigation->pushViewController(messages, true);
}

void TaskInforVC::beginDealloc()
{
    // Lists that are already gone are skipped; each remaining one lets go of its table before the
    // bar is torn down.
    for (const QPointer<PagedCachedList> &list : std::as_const(m_lists)) {
        if (list)
            list->releaseTable();
    }
    if (m_titleBar)
        m_titleBar->tearDown();
}

} // namespace velunto::tasks
