#include "CircleTopicListVc.h"

#include "CircleLoginGate.h"
#include "CircleSearchFirstVc.h"
#include "CirclesApi.h"
#include "MyCircleNewInforVc.h"

#include "account/AccountApi.h"

#include "kit/browsing/PullDownNormalHeader.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"

namespace velunto::circles {

CircleTopicListVc::CircleTopicListVc(QObject *parent) : CircleTopicPagesVc(parent) {}

kit::RequestHandle CircleTopicListVc::sendPageRequest(qint32 page, CircleTopicsApi::PageDone done)
{
    return CircleTopicsApi::topicPage(*downLoadTools(), page, *this, std::move(done));
}

void CircleTopicListVc::addListHeaderView()
{
    auto *gap = new ui::View(QRectF(0, 0, kit::screenWidth(), 10));
    gap->setBackgroundColor(kit::palette::background());
    bodyListView()->setTableHeaderView(gap);
}

void CircleTopicListVc::viewDidLoad()
{
    CircleTopicPagesVc::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("Velunto友圈"));
    bodyListView()->reloadData();
    addRefreshControls();
    ui::RefreshControlHeader::of(bodyListView())->beginRefreshing();
}

void CircleTopicListVc::viewWillAppear(bool animated)
{
    CircleTopicPagesVc::viewWillAppear(animated);
    getMyNewInforData();
}

void CircleTopicListVc::addNVRightBtn()
{
    addWriteBtn();
    const qreal barWidth = nvView()->width();
    const qreal top = ui::Application::statusBarHeight();
    auto *search = new ui::Button(QRectF(barWidth - 88, top, 44, 44), nvView());
    search->setObjectName(QStringLiteral("searchBtn"));
    search->setImage(ui::Image::named(QStringLiteral("icon_friends_seach")));
    search->addTarget(this, [this](ui::Button *) { searchBtnClick(); });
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

void CircleTopicListVc::getMyNewInforData()
{
    if (!kit::KQUser::share()->isLogin())
        return;
    CirclesApi::unreadCount(*downLoadTools(), *this, [this](const kit::ApiResult<int> &result) {
        const int count = result.value.value_or(0);
        if (count < 1)
            return;
        auto *banner = new ui::Button(QRectF(0, 0, kit::screenWidth(), 30));
        banner->setObjectName(QStringLiteral("unreadBanner"));
        banner->setTitle(QStringLiteral("您有%1条未读消息").arg(count));
        banner->setTitleColor(kit::palette::textDark());
        banner->titleLabel()->setFont(ui::Font::systemFont(16));
        banner->setBackgroundColor(kit::palette::unreadBannerBackground());
        banner->setBorder(1, kit::palette::unreadBannerBorder());
        banner->addTarget(this, [this](ui::Button *) { indicatorBtnClick(); });
        bodyListView()->setTableHeaderView(banner);
    });
}

void CircleTopicListVc::openDetail(const CircleTopicItemModelPtr &model, bool isCommend)
{
    if (!model)
        return;
    if (foundation::UserDefaults::standard().objectForKey(kit::keys::kNickName).toString().isEmpty()) {
        showNickNameAlert();
        return;
    }
    CircleTopicPagesVc::openDetail(model, isCommend);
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
    account::AccountApi::saveNickName(
        *downLoadTools(), nickName, *this, [nickName](const kit::ApiOutcome &result) {
            if (!kit::toastApiFailure(result.reply))
                foundation::UserDefaults::standard().setObject(kit::keys::kNickName, nickName);
        });
}

} // namespace velunto::circles
