/*
 * Builds and maintains the four-tab frame. initViewControllers makes one navigation controller per
 * tab from a factory table and the title and picture list, records which account the tabs were
 * built for, and makes this object its own delegate. shouldSelectViewController holds back the
 * login-only tabs behind a presented login screen and remembers the tapped tab. isLoginSucceed
 * then selects that tab. Sign-out and sign-in notices together decide, through m_builtForUser and
 * m_signedOutSince, whether the tabs are built anew after a login.
 */
#include "KQTabBarViewController.h"

#include "account/LoginVC.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarItem.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "tasks/FindVc.h"
#include "tasks/HomeNewVc.h"
#include "tasks/TaskInforVC.h"
#include "usercentre/MineNewVc.h"

#include <functional>

namespace velunto::app {

namespace {

const QColor kBarTintColor(Qt::white);
const QPointF kTitleOffset(0, -5);
constexpr qreal kRedDotSize = 10;

// The tabs that need a signed-in user: "任务" and "我的".
bool needsLogin(int index)
{
    // A controller that is not among the tabs gives index -1 here, which needs no login.
    return index == 2 || index == 3;
}

} // namespace

KQTabBarViewController::KQTabBarViewController(QObject *parent) : ui::TabBarController(parent)
{
    auto &center = foundation::NotificationCenter::defaultCenter();
    // This only raises a flag. The rebuild waits for the next sign-in, so a sign-out by itself
    // leaves the tabs as they are.
    m_signedOutObservation = center.addObserver(kit::kUserSignedOutNotification,
                                                [this](const QVariantMap &) { m_signedOutSince = true; });
    // After the login screen has answered its delegate and is on its way out.
    m_signedInObservation = center.addObserver(kit::kUserSignedInNotification, [this](const QVariantMap &) {
        // Queued, so the rebuild runs on a later turn of the event loop rather than inside the
        // notice's dispatch.
        QMetaObject::invokeMethod(
            this, [this] { rebuildForAnotherAccount(); }, Qt::QueuedConnection);
    });
}

void KQTabBarViewController::rebuildForAnotherAccount()
{
    const QString user = foundation::UserDefaults::standard().stringForKey(kit::keys::kId);
    // No rebuild happens when there has been no sign-out since the build and either the tabs were
    // built while logged out or the same id signs in again. For example, tabs built logged out
    // followed by a first login are kept, but tabs built for one id followed by another id's
    // sign-in are rebuilt.
    if (!m_signedOutSince && (m_builtForUser.isEmpty() || m_builtForUser == user))
        return;
    // initViewControllers always selects tab 0, so the earlier selection is put back afterwards.
    // Tab 0 needs no restoring, and an index beyond the new list is dropped.
    const int selected = selectedIndex();
    initViewControllers();
    if (selected > 0 && selected < viewControllers().size())
        setSelectedIndex(selected);
}

void KQTabBarViewController::viewDidLoad()
{
    ui::TabBarController::viewDidLoad();
    initViewControllers();
}

QList<QVariantMap> KQTabBarViewController::getTitleAndImageArray()
{
    const auto tab = [](const char *title, const char *image, const char *selectedImage) {
        return QVariantMap{{QStringLiteral("btnTitle"), QString::fromUtf8(title)},
                           {QStringLiteral("btnImage"), QString::fromLatin1(image)},
                           {QStringLiteral("btnImage_select"), QString::fromLatin1(selectedImage)}};
    };
    // This order fixes the tab indices used by needsLogin and by rootScreens. The loop in
    // initViewControllers indexes rootScreens by this list's index, so the two lists must keep the
    // same length.
    return {tab("首页", "home0", "home1"), tab("发现", "found0", "found1"), tab("任务", "task0", "task1"),
            tab("我的", "mine0", "mine1")};
}

void KQTabBarViewController::initViewControllers()
{
    // These are factories rather than objects, so each build makes fresh root screens.
    const std::function<ui::ViewController *()> rootScreens[] = {
        [] { return new tasks::HomeNewVc; },
        [] { return new tasks::FindVc; },
        [] { return new tasks::TaskInforVC; },
        [] { return new usercentre::MineNewVc; },
    };
    // The account id is recorded only while logged in. An id still stored in the defaults while
    // logged out counts as nobody.
    m_builtForUser = kit::KQUser::share()->isLogin()
                         ? foundation::UserDefaults::standard().stringForKey(kit::keys::kId)
                         : QString();
    // The flag is reset because these tabs are newer than any earlier sign-out.
    m_signedOutSince = false;
    const QList<QVariantMap> tabs = getTitleAndImageArray();
    const QFont titleFont = ui::Font::fontWithName(QStringLiteral("HelveticaNeue-Bold"), 10);
    QList<ui::ViewController *> controllers;
    for (int i = 0; i < tabs.size(); ++i) {
        auto *navigation = new kit::KQNavigationController(rootScreens[i]());
        const QVariantMap &tab = tabs[i];
        auto *item =
            new ui::TabBarItem(tab.value(QStringLiteral("btnTitle")).toString(),
                               ui::Image::named(tab.value(QStringLiteral("btnImage")).toString()),
                               ui::Image::named(tab.value(QStringLiteral("btnImage_select")).toString()));
        item->setTitleFont(titleFont);
        item->setTitleColor(kit::palette::textDark());
        item->setSelectedTitleColor(kit::palette::brand());
        // kTitleOffset lifts every tab title 5 points.
        item->setTitlePositionAdjustment(kTitleOffset);
        navigation->setTabBarItem(item);
        controllers.append(navigation);
    }
    setViewControllers(controllers);
    tabBar()->setBarTintColor(kBarTintColor);
    tabBar()->setTintColor(kit::palette::tabTint());
    // Being its own delegate makes shouldSelectViewController see every tab tap.
    setDelegate(this);
    setSelectedIndex(0);
}

ui::View *KQTabBarViewController::taskRedView()
{
    // The dot is made once and is a subview of the tab bar, not of any tab's screen, which is why
    // a rebuild of the tabs leaves it in place.
    if (!m_taskRedView) {
        m_taskRedView = new ui::View(QRectF(0, 0, kRedDotSize, kRedDotSize));
        m_taskRedView->setObjectName(QStringLiteral("taskRedView"));
        m_taskRedView->setBackgroundColor(kit::palette::red());
        m_taskRedView->setCornerRadius(kRedDotSize / 2);
        m_taskRedView->setClipsToBounds(true);
        // 0.625 of the width is the middle of the third of four equal tabs (2.5 / 4), plus 15
        // points. On a 320-point screen the centre is at x = 215.
        m_taskRedView->setCenter(QPointF(kit::screenWidth() * 0.625 + 15, 10));
        tabBar()->addSubview(m_taskRedView);
    }
    return m_taskRedView;
}

bool KQTabBarViewController::shouldSelectViewController(ui::TabBarController *tabBarController,
                                                        ui::ViewController *controller)
{
    Q_UNUSED(tabBarController);
    if (kit::KQUser::share()->isLogin())
        return true;
    if (!needsLogin(int(viewControllers().indexOf(controller))))
        return true;
    auto *login = new account::LoginVC;
    login->setIsSHowBack(true);
    login->setLoginDelegate(this);
    // The login screen is presented modally over the tab bar in its own navigation controller.
    presentViewController(new kit::KQNavigationController(login), true);
    // Returning false keeps the current tab for now. m_nextVC becomes null if that controller is
    // deleted before the login ends, and then nothing is selected.
    m_nextVC = controller;
    return false;
}

void KQTabBarViewController::isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC)
{
    // A failed login leaves the login screen and the remembered tab as they are.
    if (!succeeded)
        return;
    loginVC->pullToLastVc();
    if (m_nextVC) {
        setSelectedViewController(m_nextVC);
        // Cleared so that a later login ending here selects nothing stale.
        m_nextVC = nullptr;
    }
}

} // namespace velunto::app
