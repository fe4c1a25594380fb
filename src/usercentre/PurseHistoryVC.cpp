#include "PurseHistoryVC.h"

#include "PurseCell.h"
#include "UserCentreApi.h"
#include "kit/DownLoadTools.h"
#include "kit/KQToastView.h"
#include "platform/foundation/Json.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"

namespace velunto::usercentre {

namespace {

const QString kCellId = QStringLiteral("cell");

} // namespace

PurseHistoryVC::PurseHistoryVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("提现记录"));
}

void PurseHistoryVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("提现记录"));
    viewContent()->setBackgroundColor(QColor(245, 245, 245));
    addTableView();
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
    const int page = m_currentPage + 1;
    QPointer<PurseHistoryVC> self(this);
    downLoadTools()->getJsonDataWithUrlStr(
        UserCentreApi::urlWithToken(QStringLiteral("/User/WithdrawRecordList?")) +
            QStringLiteral("&pageNumber=%1").arg(page),
        [self](quint64, const QVariant &reply) {
            if (!self)
                return;
            self->m_loading = false;
            self->endFooter();
            if (!UserCentreApi::isReadable(reply))
                return;
            if (UserCentreApi::isStatusTrue(reply)) {
                self->m_currentPage += 1;
                if (self->m_currentPage == 1)
                    self->m_listDataSource.clear();
                self->m_listDataSource += foundation::listValue(reply.toMap(), QStringLiteral("data"));
            } else {
                kit::KQToastView::showText(UserCentreApi::errMessage(reply));
            }
            self->m_bodyTableView->setTableHeaderView(self->m_listDataSource.isEmpty() ? self->emptyView()
                                                                                       : nullptr);
            self->m_bodyTableView->reloadData();
        },
        [self](quint64, const net::HttpResult &) {
            if (!self)
                return;
            self->m_loading = false;
            self->endFooter();
        },
        *this);
}

ui::View *PurseHistoryVC::emptyView()
{
    const qreal w = ui::Application::screenBounds().width();
    const qreal h = viewContent()->height();
    auto *empty = new ui::View(QRectF(0, 0, w, h));
    empty->setObjectName(QStringLiteral("emptyView"));
    empty->setBackgroundColor(QColor(239, 239, 239));
    auto *picture = new ui::ImageView(ui::Image::named(QStringLiteral("task_tips")));
    picture->setFrame(QRectF(w / 4, h / 2 - w / 2, w / 2, w / 2));
    empty->addSubview(picture);
    const qreal y = picture->frame().bottom() + 10;
    auto *title = new ui::Label(QRectF(0, y, w, 30));
    title->setText(QStringLiteral("空空如也"));
    title->setFont(ui::Font::systemFont(17));
    title->setTextColor(QColor(48, 48, 48));
    title->setTextAlignment(Qt::AlignCenter);
    empty->addSubview(title);
    auto *hint = new ui::Label(QRectF(0, y + 30, w, 30));
    hint->setText(QStringLiteral("您可以看看合适的任务"));
    hint->setFont(ui::Font::systemFont(14));
    hint->setTextColor(QColor(153, 153, 153));
    hint->setTextAlignment(Qt::AlignCenter);
    empty->addSubview(hint);
    return empty;
}

int PurseHistoryVC::numberOfRowsInSection(ui::TableView *, int)
{
    return int(m_listDataSource.size());
}

ui::TableViewCell *PurseHistoryVC::cellForRowAtIndexPath(ui::TableView *tableView,
                                                         const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<PurseCell *>(tableView->dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) {
        cell = new PurseCell(kCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    cell->setRecord(foundation::mapValue(m_listDataSource.value(indexPath.row())));
    return cell;
}

qreal PurseHistoryVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return 60;
}

} // namespace velunto::usercentre
