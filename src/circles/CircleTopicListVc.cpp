#include "CircleTopicListVc.h"

#include "CircleLoginGate.h"
#include "CircleRequest.h"
#include "CircleSearchFirstVc.h"
#include "CircleTopicActions.h"
#include "CircleTopicCell.h"
#include "MyCircleNewInforVc.h"
#include "TopicDetailVc.h"
#include "WriteTopicVc.h"

#include "kit/DefaultsKeys.h"
#include "kit/KQToastView.h"
#include "kit/KQUser.h"
#include "kit/PullDownNormalHeader.h"
#include "kit/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/RefreshControlFooter.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"

namespace velunto::circles {

namespace {

const QColor kListBackground(245, 245, 245);

} // namespace

CircleTopicListVc::CircleTopicListVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

ui::TableView *CircleTopicListVc::bodyListView()
{
    if (!m_bodyListView) {
        m_bodyListView =
            new ui::TableView(viewContent()->bounds(), ui::TableView::Style::Plain, viewContent());
        m_bodyListView->setObjectName(QStringLiteral("bodyListView"));
        m_bodyListView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        m_bodyListView->setBackgroundColor(kListBackground);
        m_bodyListView->setDataSource(this);
        m_bodyListView->setDelegate(this);
        setGapHeader();
    }
    return m_bodyListView;
}

void CircleTopicListVc::setGapHeader()
{
    auto *gap = new ui::View(QRectF(0, 0, ui::Application::screenBounds().width(), 10));
    gap->setBackgroundColor(kListBackground);
    m_bodyListView->setTableHeaderView(gap);
}

void CircleTopicListVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("Velunto友圈"));
    bodyListView()->reloadData();
    kit::PullDownNormalHeader::headerWithRefreshingTarget(this, &CircleTopicListVc::loadFirstPage)
        ->attachTo(bodyListView());
    ui::RefreshControlFooter::footerWithRefreshingTarget(this, &CircleTopicListVc::loadNextPage)
        ->attachTo(bodyListView());
    ui::RefreshControlHeader::of(bodyListView())->beginRefreshing();
}

void CircleTopicListVc::viewWillAppear(bool animated)
{
    kit::KQBaseViewContrller::viewWillAppear(animated);
    getMyNewInforData();
}

void CircleTopicListVc::addNVRightBtn()
{
    const qreal barWidth = nvView()->width();
    const qreal top = ui::Application::statusBarHeight();
    auto *write = new ui::Button(QRectF(barWidth - 44, top, 44, 44), nvView());
    write->setObjectName(QStringLiteral("writeBtn"));
    write->setImage(ui::Image::named(QStringLiteral("icon_friends_write")));
    write->addTarget(this, [this](ui::Button *) { writeBtnClick(); });
    auto *search = new ui::Button(QRectF(barWidth - 88, top, 44, 44), nvView());
    search->setObjectName(QStringLiteral("searchBtn"));
    search->setImage(ui::Image::named(QStringLiteral("icon_friends_seach")));
    search->addTarget(this, [this](ui::Button *) { searchBtnClick(); });
}

void CircleTopicListVc::writeBtnClick()
{
    auto *composer = new WriteTopicVc;
    composer->setIsSHowBack(true);
    navigationController()->pushViewController(composer, true);
}

void CircleTopicListVc::searchBtnClick()
{
    navigationController()->pushViewController(new CircleSearchFirstVc, true);
}

void CircleTopicListVc::indicatorBtnClick()
{
    bodyListView()->setTableHeaderView(nullptr);
    navigationController()->pushViewController(new MyCircleNewInforVc, true);
}

void CircleTopicListVc::loadFirstPage()
{
    requestPage(1, true);
}

void CircleTopicListVc::loadNextPage()
{
    auto *header = ui::RefreshControlHeader::of(bodyListView());
    if (header && header->isRefreshing()) {
        ui::RefreshControlFooter::of(bodyListView())->endRefreshing();
        return;
    }
    requestPage(m_currentPage + 1, false);
}

void CircleTopicListVc::requestPage(qint32 page, bool firstPage)
{
    if (firstPage) {
        // A reload supersedes a next page still on its way.
        ++m_loadGeneration;
        if (auto *footer = ui::RefreshControlFooter::of(bodyListView()); footer && footer->isRefreshing())
            footer->endRefreshing();
    }
    const quint64 generation = m_loadGeneration;
    QVariantMap fields = CircleRequest::credentials();
    fields.insert(QStringLiteral("page"), QString::number(page));
    auto endControl = [this, firstPage, generation] {
        if (generation != m_loadGeneration)
            return;
        if (firstPage) {
            if (auto *header = ui::RefreshControlHeader::of(bodyListView()))
                header->endRefreshing();
        } else if (auto *footer = ui::RefreshControlFooter::of(bodyListView())) {
            footer->endRefreshing();
        }
    };
    CircleRequest::post(
        downLoadTools(), QStringLiteral("/Circle/ListTopic"), fields,
        [this, page, firstPage, generation, endControl](quint64, const QVariant &reply) {
            if (generation != m_loadGeneration)
                return;
            endControl();
            if (reply.isNull())
                return;
            if (CircleTopicItemModel::isStatusTrue(reply)) {
                const auto models =
                    CircleTopicItemModel::modelsWithArray(reply.toMap().value(QStringLiteral("data")));
                m_currentPage = page;
                if (firstPage)
                    m_bodyDataArray = models;
                else
                    m_bodyDataArray += models;
            }
            bodyListView()->reloadData();
        },
        [endControl](quint64, const net::HttpResult &) { endControl(); }, this);
}

void CircleTopicListVc::getMyNewInforData()
{
    if (!kit::KQUser::share()->isLogin())
        return;
    CircleRequest::post(
        downLoadTools(), QStringLiteral("/Circle/MsgTip"),
        {{kit::keys::kAccessToken, kit::storedAccessToken()}},
        [this](quint64, const QVariant &reply) {
            if (!CircleTopicItemModel::isStatusTrue(reply))
                return;
            const QVariant data = reply.toMap().value(QStringLiteral("data"));
            if (data.typeId() != QMetaType::QVariantList || data.toList().isEmpty())
                return;
            const int count = CircleTopicItemModel::textOf(data.toList().first()).toInt();
            if (count < 1)
                return;
            auto *banner = new ui::Button(QRectF(0, 0, ui::Application::screenBounds().width(), 30));
            banner->setObjectName(QStringLiteral("unreadBanner"));
            banner->setTitle(QStringLiteral("您有%1条未读消息").arg(count));
            banner->setTitleColor(QColor(48, 48, 48));
            banner->titleLabel()->setFont(ui::Font::systemFont(16));
            banner->setBackgroundColor(QColor(253, 252, 235));
            banner->setBorder(1, QColor(245, 166, 35));
            banner->addTarget(this, [this](ui::Button *) { indicatorBtnClick(); });
            bodyListView()->setTableHeaderView(banner);
        },
        [](quint64, const net::HttpResult &) {}, this);
}

int CircleTopicListVc::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return int(m_bodyDataArray.size());
}

ui::TableViewCell *CircleTopicListVc::cellForRowAtIndexPath(ui::TableView *tableView,
                                                            const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<CircleTopicCell *>(
        tableView->dequeueReusableCellWithIdentifier(CircleTopicCell::kReuseIdentifier));
    if (!cell) {
        cell = new CircleTopicCell;
        cell->setDelegate(this);
    }
    cell->setModel(m_bodyDataArray.value(indexPath.row()));
    return cell;
}

qreal CircleTopicListVc::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    const CircleTopicItemModelPtr model = m_bodyDataArray.value(indexPath.row());
    return model ? CircleTopicCell::getCellHeight(model->textInfor, qint32(model->imageUrls.size())) : 0;
}

void CircleTopicListVc::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    openDetail(m_bodyDataArray.value(indexPath.row()), false);
}

void CircleTopicListVc::circleTopicCellClickImageWithNum(CircleTopicCell *cell, int num)
{
    CircleTopicActions::clickImageWithNum(cell, num, view());
}

void CircleTopicListVc::circleTopicCellSupportBtnClick(CircleTopicCell *cell, ui::Button *supportBtn)
{
    Q_UNUSED(supportBtn);
    CircleTopicActions::supportBtnClick(cell, this);
}

void CircleTopicListVc::circleTopicCellCommendBtnClick(CircleTopicCell *cell, ui::Button *commentBtn)
{
    Q_UNUSED(commentBtn);
    openDetail(cell->model(), true);
}

void CircleTopicListVc::openDetail(const CircleTopicItemModelPtr &model, bool isCommend)
{
    if (!model)
        return;
    if (foundation::UserDefaults::standard().objectForKey(kit::keys::kNickName).toString().isEmpty()) {
        showNickNameAlert();
        return;
    }
    auto *detail = new TopicDetailVc;
    detail->setModel(model);
    detail->setIsCommend(isCommend);
    navigationController()->pushViewController(detail, true);
}

void CircleTopicListVc::showNickNameAlert()
{
    auto *alert = new ui::AlertView(QStringLiteral("请输入您的昵称"), QString(), this, QStringLiteral("取消"),
                                    {QStringLiteral("确定")});
    alert->setObjectName(QStringLiteral("nickNameAlert"));
    alert->setAlertViewStyle(ui::AlertView::Style::PlainTextInput);
    alert->show();
}

void CircleTopicListVc::alertViewClickedButtonAtIndex(ui::AlertView *alertView, int buttonIndex)
{
    if (buttonIndex == alertView->cancelButtonIndex())
        return;
    const QString nickName =
        alertView->textFieldAtIndex(0) ? alertView->textFieldAtIndex(0)->text().trimmed() : QString();
    if (nickName.isEmpty()) {
        showNickNameAlert();
        return;
    }
    saveNickName(nickName);
}

void CircleTopicListVc::saveNickName(const QString &nickName)
{
    if (!CircleLoginGate::requireLogin(this))
        return;
    CircleRequest::post(
        downLoadTools(), QStringLiteral("/User/Perfect?"),
        {{kit::keys::kAccessToken, kit::storedAccessToken()}, {kit::keys::kNickName, nickName}},
        [nickName](quint64, const QVariant &reply) {
            if (CircleTopicItemModel::isStatusTrue(reply))
                foundation::UserDefaults::standard().setObject(kit::keys::kNickName, nickName);
            else
                kit::KQToastView::showText(
                    CircleTopicItemModel::errMessage(reply, QStringLiteral("服务器数据出错")));
        },
        [](quint64, const net::HttpResult &) { kit::KQToastView::showText(QStringLiteral("网络连接失败")); },
        this);
}

} // namespace velunto::circles
