#include "TaskInforVC.h"

#include "MsgCenterVC.h"
#include "MyTaskItemCell.h"
#include "PagedCachedList.h"
#include "kit/ConfigKeys.h"
#include "kit/DefaultsKeys.h"
#include "kit/KQButton.h"
#include "kit/KQLabel.h"
#include "kit/KQUser.h"
#include "kit/MyTaskPromptModel.h"
#include "kit/Settings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::tasks {

namespace {

const QColor kBackground(245, 245, 245);
const QColor kTitleColor(48, 48, 48);
const QColor kSelectedColor(245, 73, 117);
const QString kListPath = QStringLiteral("/Task/ManagerList");
constexpr int kAnimationFrameMs = 16;

qreal screenWidth()
{
    return ui::Application::screenBounds().width();
}

qreal eased(qreal t)
{
    return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

// One tab's list: the paged cached list with My Tasks rows, which carry the tab's sub text.
class MyTaskList : public PagedCachedList
{
public:
    MyTaskList(Configuration configuration, QString subText, QObject *parent)
        : PagedCachedList(std::move(configuration), parent), m_subText(std::move(subText))
    {
    }

    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override
    {
        auto *cell = qobject_cast<MyTaskItemCell *>(
            tableView->dequeueReusableCellWithIdentifier(MyTaskItemCell::kReuseIdentifier));
        if (!cell)
            cell = new MyTaskItemCell;
        const ModelPtr current = model();
        if (current && indexPath.row() < current->dataSource().size())
            cell->setTaskRecord(foundation::mapValue(current->dataSource().at(indexPath.row())), m_subText);
        return cell;
    }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return MyTaskItemCell::kRowHeight;
    }

private:
    QString m_subText;
};

} // namespace

TaskInforVC::TaskInforVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("我的任务"));
}

TaskInforVC::~TaskInforVC() = default;

QVariantList TaskInforVC::titleDataArray()
{
    if (!m_titleDataRead) {
        m_titleDataRead = true;
        const std::optional<QVariant> list =
            foundation::PropertyList::readFile(QStringLiteral(":/lists/my_task.plist"));
        // Dots and sub texts go by index, for four tabs.
        m_titleDataArray = list ? foundation::listValue(*list).mid(0, kMaxTabs) : QVariantList();
    }
    return m_titleDataArray;
}

QString TaskInforVC::cacheKey(const QString &idKey)
{
    const QString id = foundation::UserDefaults::standard().stringForKey(kit::keys::kId);
    if (id.isEmpty() || idKey.isEmpty())
        return QString();
    return idKey + QLatin1Char('_') + id;
}

QStringList TaskInforVC::getCellSubTitles()
{
    return {QStringLiteral("任务还未完成，请继续任务"), QStringLiteral("步骤已经完成，请耐心等待审核"),
            QString(), QStringLiteral("任务已经完成")};
}

QString TaskInforVC::idKeyAt(int index)
{
    const QVariantList tabs = titleDataArray();
    if (index < 0 || index >= tabs.size())
        return QString();
    return foundation::stringValue(foundation::mapValue(tabs.at(index)), QStringLiteral("idKey"));
}

PagedCachedList *TaskInforVC::listAt(int index) const
{
    return index >= 0 && index < m_lists.size() ? m_lists.at(index).data() : nullptr;
}

int TaskInforVC::getCurrentScrollPageNum() const
{
    if (!m_bodyScrollView || m_bodyScrollView->width() <= 0)
        return 0;
    return int(m_bodyScrollView->contentOffset().x() / m_bodyScrollView->width());
}

QString TaskInforVC::getCurrentIdKey()
{
    return idKeyAt(getCurrentScrollPageNum());
}

std::shared_ptr<ClassListModel> TaskInforVC::getCurrentListModel()
{
    return m_modelDict.value(getCurrentIdKey());
}

// Building

void TaskInforVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    viewContent()->setBackgroundColor(kBackground);
    addTitleViews();
    addBodyView();
}

void TaskInforVC::addNVLeftBtn()
{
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
    const QVariantList tabs = titleDataArray();
    const qreal w = screenWidth();
    const qreal b = viewContent()->width() / 4 - 5;
    const qreal fontSize = w <= 320 ? 15 : 17;
    m_titleScrollView = new kit::KQScrollView(QRectF(0, 0, w, 44));
    m_titleScrollView->setObjectName(QStringLiteral("titleScrollView"));
    m_titleScrollView->setBackgroundColor(Qt::white);
    m_titleScrollView->setShowsHorizontalScrollIndicator(false);
    m_titleScrollView->setShowsVerticalScrollIndicator(false);
    m_titleScrollView->setBounces(false);
    viewContent()->addSubview(m_titleScrollView);

    for (int i = 0; i < tabs.size(); ++i) {
        const QString name =
            foundation::stringValue(foundation::mapValue(tabs.at(i)), QStringLiteral("name"));
        ui::Button *button = kit::KQButton::buttonFrame(QRectF(2 + i * (b + 5), 0, b, 42), name, kTitleColor,
                                                        ui::Font::systemFont(fontSize));
        button->setTitleColor(kSelectedColor, ui::Button::Selected);
        button->setTag(kTitleButtonTag + i);
        button->setObjectName(QStringLiteral("titleButton%1").arg(i));
        const int tag = kTitleButtonTag + i;
        button->addTarget(this, [this, tag](ui::Button *) { titleBtnClick(tag); });
        button->setSelected(i == 0);
        auto *dot = new ui::View(QRectF(b / 2 + 30, 10, 10, 10));
        dot->setObjectName(QStringLiteral("redPoint%1").arg(i));
        dot->setTag(kRedPointTag + i);
        dot->setBackgroundColor(kSelectedColor);
        dot->setCornerRadius(5);
        dot->setClipsToBounds(true);
        button->addSubview(dot);
        m_titleScrollView->addMySubView(button);
    }
    const QSizeF grown = m_titleScrollView->contentSize();
    m_titleScrollView->setViewContentSize(QSizeF(grown.width() + 5, grown.height()));

    auto *hairline = new ui::View(
        QRectF(0, 43, qMax(m_titleScrollView->contentSize().width(), m_titleScrollView->width()), 1));
    hairline->setBackgroundColor(QColor(239, 239, 239));
    m_titleScrollView->addSubview(hairline);
    m_btmLine = new ui::View(QRectF(2, 40, b, 4));
    m_btmLine->setObjectName(QStringLiteral("btmLine"));
    m_btmLine->setBackgroundColor(kSelectedColor);
    m_titleScrollView->addSubview(m_btmLine);
    reSetRedPointState();
}

void TaskInforVC::addBodyView()
{
    const qreal w = screenWidth();
    auto *body = new kit::KQScrollView(QRectF(0, 44, w, viewContent()->height() - 44));
    m_bodyScrollView = body;
    body->setObjectName(QStringLiteral("bodyScrollView"));
    body->setPagingEnabled(true);
    body->setShowsHorizontalScrollIndicator(false);
    body->setShowsVerticalScrollIndicator(false);
    body->setBounces(false);
    body->setDelegate(this);
    viewContent()->addSubview(body);

    const QStringList subTitles = getCellSubTitles();
    const QVariantList tabs = titleDataArray();
    for (int i = 0; i < tabs.size(); ++i) {
        auto *table =
            new ui::TableView(QRectF(i * w, 0, body->width(), body->height()), ui::TableView::Style::Plain);
        table->setObjectName(QStringLiteral("table%1").arg(i));
        table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        table->setBackgroundColor(kBackground);
        table->setTag(kTableTag + i);
        body->addMySubView(table);
        emptyView(table);

        const QString idKey = idKeyAt(i);
        PagedCachedList::Configuration configuration;
        // Per user, so that a next user never sees the last one's tasks.
        configuration.key = cacheKey(idKey);
        configuration.table = table;
        configuration.model = [this, idKey] { return m_modelDict.value(idKey); };
        configuration.setModel = [this, idKey](PagedCachedList::ModelPtr model) {
            m_modelDict.insert(idKey, std::move(model));
        };
        configuration.screen = this;
        configuration.path = kListPath;
        configuration.firstPageFields = [this, idKey] { return listFields(idKey); };
        configuration.nextPageFields = [this, idKey] { return listFields(idKey); };
        configuration.emptyView = table->viewWithTag(table->tag() + kEmptyViewTagOffset);
        auto *list = new MyTaskList(std::move(configuration), subTitles.value(i), this);
        // Pulling up first takes the tab's dot away.
        QPointer<MyTaskList> guard(list);
        list->footer()->setRefreshingBlock([this, guard, i] {
            if (!guard)
                return;
            if (m_titleScrollView) {
                if (ui::View *dot = m_titleScrollView->viewWithTag(kRedPointTag + i))
                    dot->setViewHidden(true);
            }
            guard->footerRefresh();
        });
        m_lists.append(list);
    }
}

QVariantMap TaskInforVC::listFields(const QString &idKey) const
{
    QVariantMap fields = kit::clientCredentials();
    fields.insert(QStringLiteral("type"), idKey);
    kit::addAccessTokenIfSignedIn(fields);
    return fields;
}

void TaskInforVC::emptyView(ui::TableView *table)
{
    const qreal w = screenWidth();
    const qreal d = w / 2;
    auto *view = new ui::View(QRectF(QPointF(0, 0), table->frame().size()));
    view->setObjectName(QStringLiteral("emptyView"));
    view->setBackgroundColor(QColor(239, 239, 239));
    view->setTag(table->tag() + kEmptyViewTagOffset);
    table->addSubview(view);

    auto *picture = new ui::ImageView(QRectF((w - d) / 2, viewContent()->height() / 2 - d, d, d));
    picture->setImage(ui::Image::named(QStringLiteral("task_tips")));
    view->addSubview(picture);
    const qreal y = picture->frame().bottom() + 10;
    view->addSubview(kit::KQLabel::labelFrame(QRectF(0, y, w, 30), ui::Font::systemFont(17), kTitleColor,
                                              QColor(), Qt::AlignCenter, QStringLiteral("空空如也")));
    view->addSubview(kit::KQLabel::labelFrame(QRectF(0, y + 30, w, 30), ui::Font::systemFont(14),
                                              QColor(153, 153, 153), QColor(), Qt::AlignCenter,
                                              QStringLiteral("兼职任务火速做起来......")));
}

// Red dots

void TaskInforVC::reSetRedPointState()
{
    if (!m_titleScrollView)
        return;
    kit::MyTaskPromptModel *flags = kit::KQUser::share()->taskPromptModel();
    const bool shown[kMaxTabs] = {flags->in_(), flags->wait(), flags->reject(), flags->done()};
    for (int i = 0; i < kMaxTabs; ++i) {
        if (ui::View *dot = m_titleScrollView->viewWithTag(kRedPointTag + i))
            dot->setViewHidden(!shown[i]);
    }
}

void TaskInforVC::clearFlag(int index)
{
    kit::MyTaskPromptModel *flags = kit::KQUser::share()->taskPromptModel();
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
    if (!m_modelDict.contains(idKeyAt(p))) {
        if (PagedCachedList *list = listAt(p))
            list->beginRefreshing();
    }
}

void TaskInforVC::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    loadData();
    if (ui::TabBarController *tabs = tabBarController()) {
        if (auto *dot = tabs->tabBar()->findChild<ui::View *>(QStringLiteral("taskRedView")))
            dot->setViewHidden(true);
    }
    kit::KQUser::share()->taskPromptModel()->setAll(false);
}

void TaskInforVC::titleBtnClick(int tag)
{
    if (m_bodyScrollView)
        m_bodyScrollView->setContentOffset(QPointF((tag - kTitleButtonTag) * m_bodyScrollView->width(), 0),
                                           true);
}

void TaskInforVC::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    if (scrollView == m_bodyScrollView)
        bodyDidStop();
}

void TaskInforVC::scrollViewDidEndScrollingAnimation(ui::ScrollView *scrollView)
{
    scrollViewDidEndDecelerating(scrollView);
}

void TaskInforVC::bodyDidStop()
{
    if (!m_titleScrollView)
        return;
    const int p = getCurrentScrollPageNum();
    for (int i = 0; i < int(titleDataArray().size()); ++i) {
        if (auto *button = qobject_cast<ui::Button *>(m_titleScrollView->viewWithTag(kTitleButtonTag + i)))
            button->setSelected(i == p);
    }
    ui::View *selected = m_titleScrollView->viewWithTag(kTitleButtonTag + p);
    if (selected && m_btmLine) {
        const QRectF line = m_btmLine->frame();
        const QRectF target(selected->x(), line.y(), selected->width(), line.height());
        moveBtmLine(target);
        const qreal offsetX = m_titleScrollView->contentOffset().x();
        const qreal barWidth = m_titleScrollView->width();
        if (offsetX > target.x())
            m_titleScrollView->setContentOffset(QPointF(target.x() - 5, 0), true);
        else if (target.right() > offsetX + barWidth)
            m_titleScrollView->setContentOffset(QPointF(target.right() - barWidth + 5, 0), true);
    }
    loadData();
}

void TaskInforVC::moveBtmLine(const QRectF &target)
{
    if (m_btmLineAnimation)
        delete m_btmLineAnimation.data();
    const QRectF start = m_btmLine->frame();
    const qint64 startMs = foundation::Clock::current().nowMs();
    auto *animation = new foundation::Timer(this);
    animation->setInterval(kAnimationFrameMs);
    animation->setRepeating(true);
    animation->setCallback([this, animation, start, target, startMs] {
        const qreal t = qMin<qreal>(1, qreal(foundation::Clock::current().nowMs() - startMs) / kTitleMoveMs);
        const qreal k = eased(t);
        if (m_btmLine)
            m_btmLine->setFrame(QRectF(start.x() + (target.x() - start.x()) * k, start.y(),
                                       start.width() + (target.width() - start.width()) * k, start.height()));
        if (t >= 1) {
            animation->stop();
            animation->deleteLater();
        }
    });
    m_btmLineAnimation = animation;
    animation->start();
}

// The message centre

void TaskInforVC::leftBtnClick()
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *messages = new MsgCenterVC;
    messages->setIsSHowBack(true);
    navigation->pushViewController(messages, true);
}

void TaskInforVC::beginDealloc()
{
    if (m_btmLineAnimation)
        delete m_btmLineAnimation.data();
    if (m_titleScrollView)
        m_titleScrollView->removeFromSuperview();
    for (const QPointer<PagedCachedList> &list : std::as_const(m_lists)) {
        if (list && list->table()) {
            list->table()->setDataSource(nullptr);
            list->table()->setDelegate(nullptr);
            list->table()->removeFromSuperview();
        }
    }
    if (m_bodyScrollView) {
        m_bodyScrollView->setDelegate(nullptr);
        m_bodyScrollView->removeFromSuperview();
    }
}

} // namespace velunto::tasks
