#include "MsgCenterVC.h"

#include "MsgCenterCell.h"
#include "TaskDetailVC.h"
#include "kit/ConfigKeys.h"
#include "kit/DownLoadTools.h"
#include "kit/KQLabel.h"
#include "kit/KQToastView.h"
#include "kit/PullDownNormalHeader.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpResult.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"

#include <QUrl>

namespace velunto::tasks {

namespace {

const QColor kBackground(239, 239, 239);
const QString kNoticePath = QStringLiteral("/Task/MyNotice");

bool isWebAddress(const QString &address)
{
    const QUrl url(address);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

MsgCenterVC::MsgCenterVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("消息中心"));
}

MsgCenterVC::~MsgCenterVC()
{
    if (m_bodyTableView) {
        m_bodyTableView->setDataSource(nullptr);
        m_bodyTableView->setDelegate(nullptr);
    }
}

void MsgCenterVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    addBodyView();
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
    table->setBackgroundColor(kBackground);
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
    // A pull-down outdates every page on its way.
    ++m_generation;
    m_pageInFlight = false;
    m_currentPager = 0;
    beginRefreshNextPageData();
}

void MsgCenterVC::beginRefreshNextPageData()
{
    if (m_pageInFlight) {
        if (m_footer && m_footer->isRefreshing())
            m_footer->endRefreshing();
        return;
    }
    m_pageInFlight = true;
    const QVariantMap fields{{QStringLiteral("access_token"), kit::storedAccessToken()},
                             {QStringLiteral("page"), QString::number(m_currentPager + 1)}};
    const quint64 generation = m_generation;
    downLoadTools()->postJsonDataWithUrlStr(
        kit::setting(kit::config::kApiBase) + kNoticePath, fields,
        [this, generation](quint64, const QVariant &reply) {
            if (generation != m_generation)
                return;
            m_pageInFlight = false;
            endRefreshing();
            dealNetData(reply);
        },
        [this, generation](quint64, const net::HttpResult &error) {
            if (generation != m_generation)
                return;
            m_pageInFlight = false;
            endRefreshing();
            // A reply that came but reads as nothing is the server's fault, not the network's.
            if (error.error == net::HttpError::MalformedJson)
                dealNetData(QVariant());
        },
        *this);
}

void MsgCenterVC::endRefreshing()
{
    if (m_header)
        m_header->endRefreshing();
    if (m_footer)
        m_footer->endRefreshing();
}

void MsgCenterVC::dealNetData(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap) {
        kit::KQToastView::showText(QStringLiteral("服务器数据出错"));
        return;
    }
    const QVariantMap envelope = reply.toMap();
    if (foundation::boolValue(envelope, QStringLiteral("status"))) {
        if (m_currentPager == 0)
            m_dataSource.clear();
        ++m_currentPager;
        for (const QVariant &element : foundation::listValue(envelope, QStringLiteral("data")))
            if (element.typeId() == QMetaType::QVariantMap)
                m_dataSource.append(MsgItemModel::fromRecord(element.toMap()));
        if (m_bodyTableView)
            m_bodyTableView->reloadData();
    }
    if (m_bodyTableView)
        m_bodyTableView->setTableHeaderView(m_dataSource.isEmpty() ? emptyView() : nullptr);
}

ui::View *MsgCenterVC::emptyView()
{
    const qreal w = ui::Application::screenBounds().width();
    const qreal d = w / 2;
    const qreal contentHeight = viewContent()->height();
    auto *view = new ui::View(QRectF(0, 0, viewContent()->width(), contentHeight));
    view->setObjectName(QStringLiteral("emptyView"));
    view->setBackgroundColor(kBackground);
    auto *picture = new ui::ImageView(QRectF((w - d) / 2, contentHeight / 2 - d, d, d));
    picture->setImage(ui::Image::named(QStringLiteral("task_tips")));
    view->addSubview(picture);
    const qreal y = picture->frame().bottom() + 10;
    view->addSubview(kit::KQLabel::labelFrame(QRectF(0, y, w, 30), ui::Font::systemFont(17),
                                              QColor(48, 48, 48), QColor(), Qt::AlignCenter,
                                              QStringLiteral("空空如也")));
    view->addSubview(kit::KQLabel::labelFrame(QRectF(0, y + 30, w, 30), ui::Font::systemFont(14),
                                              QColor(153, 153, 153), QColor(), Qt::AlignCenter,
                                              QStringLiteral("您没有任何消息")));
    return view;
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
    if (message.msgType != 0 || !navigation)
        return;
    auto *detail = new TaskDetailVC;
    detail->setTaskId(message.taskId);
    if (isWebAddress(message.stepUrl))
        detail->setTaskWebUrl(message.stepUrl);
    detail->setIsSHowBack(true);
    navigation->pushViewController(detail, true);
}

void MsgCenterVC::beginDealloc()
{
    if (m_bodyTableView) {
        m_bodyTableView->setDataSource(nullptr);
        m_bodyTableView->setDelegate(nullptr);
        m_bodyTableView->removeFromSuperview();
    }
}

} // namespace velunto::tasks
