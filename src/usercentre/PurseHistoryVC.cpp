/*
 * Shows the withdrawal records as a paged table. The first page loads when the screen loads and
 * each further page loads when the footer is pulled. A loading flag allows only one request at a
 * time, and each successful reply appends its page and moves the page counter on. When the list is
 * empty, an empty-state view is shown as the table header.
 */
#include "PurseHistoryVC.h"

#include "NoticeBlock.h"
#include "PurseCell.h"
#include "WalletApi.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Json.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"

namespace velunto::usercentre {

namespace {

const QString kRecordCellId = QStringLiteral("cell");

} // namespace

PurseHistoryVC::PurseHistoryVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("提现记录"));
}

void PurseHistoryVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("提现记录"));
    viewContent()->setBackgroundColor(kit::palette::background());
    addTableView();
    // Loading the first page requires the table to exist, because the reply writes to
    // m_bodyTableView.
    loadListData();
}

void PurseHistoryVC::addTableView()
{
    m_bodyTableView = new ui::TableView(viewContent()->bounds(), ui::TableView::Style::Plain);
    m_bodyTableView->setObjectName(QStringLiteral("bodyTableView"));
    m_bodyTableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_bodyTableView->setDataSource(this);
    m_bodyTableView->setDelegate(this);
    viewContent()->addSubview(m_bodyTableView);
    // Pulling the footer calls footViewBeginRefresh, which asks for the next page.
    ui::RefreshControlFooter::footerWithRefreshingTarget(this, &PurseHistoryVC::footViewBeginRefresh)
        ->attachTo(m_bodyTableView);
}

void PurseHistoryVC::footViewBeginRefresh()
{
    loadListData();
}

void PurseHistoryVC::endFooter()
{
    if (ui::RefreshControlFooter *footer = ui::RefreshControlFooter::of(m_bodyTableView))
        footer->endRefreshing();
}

void PurseHistoryVC::loadListData()
{
    // The page in flight answers for this pull too; asking again would bring the same page twice.
    if (m_loading)
        return;
    m_loading = true;
    // The page asked for is one past the last page received. The counter advances only on success,
    // so after a failure the same page is asked for again.
    const int page = m_currentPage + 1;
    QPointer<PurseHistoryVC> self(this);
    WalletApi::withdrawRecordList(*downLoadTools(), page, *this,
                                  [self](const kit::ApiResult<QVariantList> &result) {
                                      if (!self)
                                          return;
                                      // The flag is reset and the footer ended before the result
                                      // is checked, so a failed request doesn't block the next
                                      // pull.
                                      self->m_loading = false;
                                      self->endFooter();
                                      // A failed request or an unreadable reply leaves the list as it is,
                                      // silently.
                                      if (result.value) {
                                          self->m_currentPage += 1;
                                          // Only the first page replaces the list. Later pages are
                                          // appended.
                                          if (self->m_currentPage == 1)
                                              self->m_listDataSource.clear();
                                          self->m_listDataSource += *result.value;
                                      } else if (result.isRefusal()) {
                                          kit::toastApiFailure(result.reply);
                                      } else {
                                          return;
                                      }
                                      // A new empty view is made each time the list is empty after
                                      // a reply, and a non-empty list removes it.
                                      self->m_bodyTableView->setTableHeaderView(
                                          self->m_listDataSource.isEmpty() ? self->emptyView() : nullptr);
                                      self->m_bodyTableView->reloadData();
                                  });
}

ui::View *PurseHistoryVC::emptyView()
{
    const qreal w = kit::screenWidth();
    const qreal h = viewContent()->height();
    auto *empty = new ui::View(QRectF(0, 0, w, h));
    empty->setObjectName(QStringLiteral("emptyView"));
    empty->setBackgroundColor(kit::palette::paleBackground());
    const NoticeBlock notice =
        NoticeBlock::make(QSizeF(w, h), QStringLiteral("task_tips"), QStringLiteral("空空如也"),
                          QStringLiteral("您可以看看合适的任务"));
    for (QWidget *view : notice.views())
        empty->addSubview(view);
    return empty;
}

int PurseHistoryVC::numberOfRowsInSection(ui::TableView *, int)
{
    return int(m_listDataSource.size());
}

ui::TableViewCell *PurseHistoryVC::cellForRowAtIndexPath(ui::TableView *tableView,
                                                         const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<PurseCell *>(tableView->dequeueReusableCellWithIdentifier(kRecordCellId));
    if (!cell) {
        cell = new PurseCell(kRecordCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    // value() returns an empty variant for a row out of range, and mapValue turns each entry into
    // the map that setRecord reads.
    cell->setRecord(foundation::mapValue(m_listDataSource.value(indexPath.row())));
    return cell;
}

qreal PurseHistoryVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    // This matches the 60-point layout of PurseCell, whose bottom line sits at y 59.
    return 60;
}

} // namespace velunto::usercentre
