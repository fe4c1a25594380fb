/*
 * Runs the message-centre screen. viewDidLoad builds a plain table with a pull-down header and a
 * pull-up footer, then sets the header refreshing. Each refresh path sends one notice-page request
 * through m_pageRequest for page m_currentPager + 1. Its reply ends both refresh controls and,
 * unless the network failed, goes to dealNetData, which replaces or extends m_dataSource and
 * advances the page count. The table callbacks read m_dataSource by row, cache heights by notice
 * text, and open a task's detail for task notices.
 */
#include "MsgCenterVC.h"

#include "EmptyTipsView.h"
#include "MsgCenterCell.h"
#include "TaskDetailVC.h"
#include "TaskNoticeApi.h"
#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Json.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"

#include <QUrl>

namespace velunto::tasks {

MsgCenterVC::MsgCenterVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("消息中心"));
}

MsgCenterVC::~MsgCenterVC()
{
    // The table is unhooked here as well as in beginDealloc so that it never calls back into a
    // destroyed controller.
    if (m_bodyTableView) {
        m_bodyTableView->setDataSource(nullptr);
        m_bodyTableView->setDelegate(nullptr);
    }
}

void MsgCenterVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    addBodyView();
    // Starting at 0 makes the first request ask for page 1 and makes dealNetData clear the list
    // before adding that page.
    m_currentPager = 0;
    m_header->beginRefreshing();
}

void MsgCenterVC::addBodyView()
{
    auto *table =
        new ui::TableView(QRectF(QPointF(0, 0), viewContent()->frame().size()), ui::TableView::Style::Plain);
    m_bodyTableView = table;
    table->setObjectName(QStringLiteral("bodyTableView"));
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(kit::palette::paleGrey());
    viewContent()->addSubview(table);
    m_header =
        kit::PullDownNormalHeader::headerWithRefreshingTarget(this, &MsgCenterVC::beginRefreshFirstPageData);
    m_header->attachTo(table);
    m_footer =
        ui::RefreshControlFooter::footerWithRefreshingTarget(this, &MsgCenterVC::beginRefreshNextPageData);
    m_footer->attachTo(table);
}

void MsgCenterVC::beginRefreshFirstPageData()
{
    // A pull-down cancels the page on its way.
    m_pageRequest.cancel();
    // Back to 0 so the request below asks for page 1 and its reply replaces the list instead of
    // extending it.
    m_currentPager = 0;
    beginRefreshNextPageData();
}

void MsgCenterVC::beginRefreshNextPageData()
{
    // One page at a time: a pull-up while one is on its way sends nothing.
    if (m_pageRequest.isPending()) {
        // The footer is stopped so its spinner does not stay up for a pull-up that sent nothing.
        if (m_footer && m_footer->isRefreshing())
            m_footer->endRefreshing();
        return;
    }
    // m_currentPager counts the pages received, so with 2 pages shown this asks for page 3.
    // replace makes this request the pending one.
    m_pageRequest.replace(TaskNoticeApi::noticePage(*downLoadTools(), m_currentPager + 1, *this,
                                                    [this](const NoticePage &page) {
                                                        // Both controls stop on every reply, failed or not.
                                                        endRefreshing();
                                                        // On a network failure the list, the page count and
                                                        // the table header all stay as they were.
                                                        if (!page.reply.isNetworkFailure())
                                                            dealNetData(page);
                                                    }));
}

void MsgCenterVC::endRefreshing()
{
    if (m_header)
        m_header->endRefreshing();
    if (m_footer)
        m_footer->endRefreshing();
}

void MsgCenterVC::dealNetData(const NoticePage &page)
{
    // A reply that came but reads as nothing is the server's fault, not the network's.
    if (!TaskNoticeApi::isReadable(page.reply)) {
        kit::toastApiFailure(page.reply);
        return;
    }
    // Without a value nothing is added, but the empty view below is still updated.
    if (page.value) {
        if (m_currentPager == 0)
            m_dataSource.clear();
        // The count advances only when a page arrives, so a failed page is asked for again under
        // the same number.
        ++m_currentPager;
        m_dataSource.append(*page.value);
        if (m_bodyTableView)
            m_bodyTableView->reloadData();
    }
    if (m_bodyTableView)
        m_bodyTableView->setTableHeaderView(m_dataSource.isEmpty() ? emptyView() : nullptr);
}

ui::View *MsgCenterVC::emptyView()
{
    const qreal contentHeight = viewContent()->height();
    return new EmptyTipsView(QRectF(0, 0, viewContent()->width(), contentHeight), contentHeight,
                             QStringLiteral("您没有任何消息"));
}

// Rows

int MsgCenterVC::numberOfRowsInSection(ui::TableView *, int)
{
    return int(m_dataSource.size());
}

ui::TableViewCell *MsgCenterVC::cellForRowAtIndexPath(ui::TableView *tableView,
                                                      const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<MsgCenterCell *>(
        tableView->dequeueReusableCellWithIdentifier(MsgCenterCell::kReuseIdentifier));
    // A new cell is made when none could be reused or the reused one is not a MsgCenterCell.
    if (!cell)
        cell = new MsgCenterCell;
    if (indexPath.row() < m_dataSource.size())
        cell->setMessage(m_dataSource.at(indexPath.row()));
    return cell;
}

qreal MsgCenterVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row() >= m_dataSource.size())
        return MsgCenterCell::kMinHeight;
    const QString &content = m_dataSource.at(indexPath.row()).content;
    // Heights are keyed by text alone, so notices with the same text share one measurement.
    if (const auto known = m_rowHeights.constFind(content); known != m_rowHeights.constEnd())
        return *known;
    // Measured in the font the text is drawn in, so no notice is cut.
    const qreal height =
        MsgCenterCell::getLabelHeight(content, ui::Font::systemFont(MsgCenterCell::kDetailFontSize));
    m_rowHeights.insert(content, height);
    return height;
}

void MsgCenterVC::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row() >= m_dataSource.size())
        return;
    const MsgItemModel &message = m_dataSource.at(indexPath.row());
    ui::NavigationController *navigation = navigationController();
    // Only task notices open anything, and only when the screen sits in a navigation controller.
    if (message.msgType != 0 || !navigation)
        return;
    auto *detail = new TaskDetailVC;
    detail->setTaskId(message.taskId);
    // The step address is passed only when it is a web address; otherwise the detail gets just the
    // task id.
    if (services::UrlOpener::isWebAddress(QUrl(message.stepUrl)))
        detail->setTaskWebUrl(message.stepUrl);
    detail->setIsSHowBack(true);
    navigation->pushViewController(detail, true);
}

void MsgCenterVC::beginDealloc()
{
    if (m_bodyTableView) {
        m_bodyTableView->setDataSource(nullptr);
        m_bodyTableView->setDelegate(nullptr);
        // Besides unhooking the table, dealloc also takes it out of the view.
        m_bodyTableView->removeFromSuperview();
    }
}

} // namespace velunto::tasks
