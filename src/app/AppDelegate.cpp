#include "AppDelegate.h"

#include "KQTabBarViewController.h"
#include "StartVC.h"
#include "account/InstallKitLogin.h"
#include "account/LoginVC.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/ReplySizeLimit.h"
#include "platform/net/TrustStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/web/WebView.h"
#include "tasks/MsgCenterVC.h"
#include "tasks/TaskDetailVC.h"
#include "tasks/TaskNoticeApi.h"

#include <utility>

namespace velunto::app {

namespace {
AppDelegate *g_shared = nullptr;

// Sending at intervals, the analytics reporter's report policy.
constexpr int kAnalyticsReportPolicy = 6;

foundation::UserDefaults &defaults()
{
    return foundation::UserDefaults::standard();
}
} // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    g_shared = this;
    // Signing out takes the red dot away at once.
    m_signedOutObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        kit::kUserSignedOutNotification, [this](const QVariantMap &) { setTabBarInforData(); });
}

AppDelegate::~AppDelegate()
{
    if (g_shared == this)
        g_shared = nullptr;
    delete m_window;
}

AppDelegate *AppDelegate::shared()
{
    return g_shared;
}

ui::Window *AppDelegate::window() const
{
    return m_window;
}

KQTabBarViewController *AppDelegate::tabBarVC() const
{
    return m_tabBarVC;
}

void AppDelegate::installShellHooks()
{
    account::installKitLogin();
    auto &hooks = kit::ShellHooks::shared();
    hooks.rebuildTabs = [] {
        AppDelegate *app = AppDelegate::shared();
        if (app && app->tabBarVC())
            app->tabBarVC()->initViewControllers();
    };
    hooks.loadTaskPrompt = [] {
        if (AppDelegate *app = AppDelegate::shared())
            app->loadMyTaskModelInfor();
    };
    hooks.showTabBarRoot = [] {
        AppDelegate *app = AppDelegate::shared();
        if (app && app->window())
            app->settabBarRootVC();
    };
    hooks.openStoredNotification = [] {
        AppDelegate *app = AppDelegate::shared();
        if (!app)
            return;
        RemoteNotification stored;
        stored.content = defaults().stringForKey(QStringLiteral("remoteContent"));
        stored.type = defaults().stringForKey(QStringLiteral("remoteType"));
        stored.stepUrl = defaults().stringForKey(QStringLiteral("remoteStepUrl"));
        stored.businessId = defaults().stringForKey(QStringLiteral("remoteBusinessId"));
        stored.hasAps = true;
        app->alertViewClickedButtonAtIndex(stored, 1);
    };
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    installShellHooks();
    // Every connection of the app trusts the configured CA file from here on.
    net::TrustStore::setAppCaFile(kit::setting(kit::config::kCaFile));
    // Empty or not a number: the default.
    net::ReplySizeLimit::setMaxBytes(kit::setting(kit::config::kMaxReplyBytes).toLongLong());
    loadMyTaskModelInfor();
    ui::Application::shared().setApplicationIconBadgeNumber(0);

    m_window = new ui::Window;
    ui::Application::shared().setWindow(m_window);
    // A user who logged in before starts on the tabs; signed in only when KQUser's rule says so (the token,
    // the user name and the password marker all stored), as the task-prompt fetch above decided.
    if (defaults().hasKey(kit::keys::kMyName)) {
        settabBarRootVC();
    } else {
        setStartRootVC();
    }
    m_window->setBackgroundColor(Qt::white);
    m_window->makeKeyAndVisible();

    services::ShareKit::shared().setAppKey(kit::setting(kit::config::kShareAppKey));
    auto &analytics = services::Analytics::shared();
    analytics.start(kit::setting(kit::config::kAnalyticsAppKey), kAnalyticsReportPolicy,
                    foundation::BundleInfo::shortVersion());
    analytics.setLogEnabled(true);

    auto &push = services::PushClient::shared();
    // However fast the channel sends, notices are handled at the queue's pace.
    delete m_remoteNotifications;
    m_remoteNotifications = new RemoteNotificationQueue(
        [this](const QVariantMap &payload) {
            didReceiveRemoteNotificationFetchCompletionHandler(payload, [](int) {});
        },
        this);
    push.setNotificationHandler([queue = QPointer(m_remoteNotifications)](const QVariantMap &payload) {
        if (queue)
            queue->enqueue(payload);
    });
    // The channel binds the alias only for its user: each registration carries the stored access token.
    push.setAccessTokenSource([] { return kit::storedAccessToken(); });
    // The push channel is no part of the first frame: it connects once that is painted.
    ui::Application::whenIdle(
        this, [] { services::PushClient::shared().setUp(QUrl(kit::setting(kit::config::kPushUrl))); });
    // Nor is the web engine: it starts a little after that frame (the first screen's replies come in
    // first), so that the first web page opens without waiting for it.
    bool warmUpSet = false;
    const int warmUpMs = kit::setting(kit::config::kWebWarmUpMs).toInt(&warmUpSet);
    if (warmUpSet && warmUpMs >= 0) {
        ui::Application::whenIdle(this, [this, warmUpMs] {
            foundation::Timer::singleShot(warmUpMs, this, [this] { ui::WebView::prepareEngine(this); });
        });
    }
    Q_UNUSED(launchOptions);

    connect(&ui::Application::shared(), &ui::Application::memoryWarning, this,
            &AppDelegate::applicationDidReceiveMemoryWarning);
    ui::Application::shared().setOpenUrlHandler([this](const QUrl &url) { return handleOpenURL(url); });
    return true;
}

void AppDelegate::applicationDidReceiveMemoryWarning()
{
    net::ImageLoader::shared().cancelAllAndClearMemory();
    ui::WebView::clearSharedCachesAndCookies();
}

bool AppDelegate::handleOpenURL(const QUrl &url)
{
    return services::ShareKit::shared().handleOpenUrl(url);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    services::PushClient::shared().handleRemoteNotification(payload);
}

void AppDelegate::didReceiveRemoteNotificationFetchCompletionHandler(
    const QVariantMap &payload, const std::function<void(int)> &completionHandler)
{
    services::PushClient::shared().handleRemoteNotification(payload);
    ui::Application::shared().setApplicationIconBadgeNumber(0);
    if (completionHandler)
        completionHandler(0);

    const RemoteNotification notification = RemoteNotification::fromPayload(payload);
    if (!notification.hasAps)
        return;
    // A notification without an id can't be told from another one: each is new.
    if (!notification.messageId.isEmpty() &&
        defaults().stringForKey(kit::keys::kPushMessageId) == notification.messageId)
        return;

    defaults().setObject(kit::keys::kRemoteContent, notification.content);
    defaults().setObject(kit::keys::kRemoteType, notification.type);
    defaults().setObject(kit::keys::kRemoteStepUrl, notification.stepUrl);
    defaults().setObject(kit::keys::kRemoteBusinessId, notification.businessId);

    if (m_window && m_tabBarVC && m_window->rootViewController() == m_tabBarVC) {
        if (!notification.messageId.isEmpty()) {
            m_previousMessageId = defaults().objectForKey(kit::keys::kPushMessageId);
            defaults().setObject(kit::keys::kPushMessageId, notification.messageId);
        }
        announce(notification);
    } else {
        defaults().setObject(kit::keys::kHasNotification, QStringLiteral("YES"));
    }
}

void AppDelegate::announce(const RemoteNotification &notification)
{
    // One notification alert at a time: the newest replaces the one shown.
    if (m_notificationAlert)
        m_notificationAlert->dismiss();
    auto *alert = new ui::AlertView(QString(), notification.content, nullptr, QStringLiteral("略过"),
                                    {QStringLiteral("立即查看")});
    m_notificationAlert = alert;
    alert->setObjectName(QStringLiteral("remoteNotificationAlert"));
    // The answer acts on what this alert announced, whatever arrives meanwhile.
    QPointer<AppDelegate> self(this);
    alert->setCallback([self, notification](int buttonIndex) {
        if (self)
            self->alertViewClickedButtonAtIndex(notification, buttonIndex);
    });
    alert->show();
}

void AppDelegate::alertViewClickedButtonAtIndex(const RemoteNotification &announced, int buttonIndex)
{
    if (buttonIndex != 1)
        return;
    if (kit::KQUser::share()->isLogin()) {
        ui::ViewController *target = screenFor(announced);
        if (target && !presentFromTop(target))
            unmarkSeen(announced);
        return;
    }
    auto *login = new account::LoginVC;
    login->setIsSHowBack(true);
    login->setLoginDelegate(this);
    m_awaitingLogin = announced;
    if (!presentFromTop(login)) {
        m_awaitingLogin = RemoteNotification();
        unmarkSeen(announced);
    }
}

void AppDelegate::isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC)
{
    if (!succeeded)
        return;
    if (loginVC)
        loginVC->pullToLastVc();
    // Presented once the login screen has closed (its presenter queues it behind the dismissal).
    const RemoteNotification announced = std::exchange(m_awaitingLogin, RemoteNotification());
    ui::ViewController *target = screenFor(announced);
    if (target && !presentFromTop(target))
        unmarkSeen(announced);
}

void AppDelegate::unmarkSeen(const RemoteNotification &notification)
{
    if (notification.messageId.isEmpty() ||
        defaults().stringForKey(kit::keys::kPushMessageId) != notification.messageId)
        return;
    if (m_previousMessageId.isNull())
        defaults().removeObjectForKey(kit::keys::kPushMessageId);
    else
        defaults().setObject(kit::keys::kPushMessageId, m_previousMessageId);
}

ui::ViewController *AppDelegate::screenFor(const RemoteNotification &notification) const
{
    if (notification.type == QLatin1String("task_spread")) {
        auto *detail = new tasks::TaskDetailVC;
        detail->setTaskId(notification.businessId);
        detail->setTaskWebUrl(notification.stepUrl);
        detail->setIsSHowBack(true);
        return detail;
    }
    if (notification.type == QLatin1String("msg")) {
        auto *messages = new tasks::MsgCenterVC;
        messages->setIsSHowBack(true);
        return messages;
    }
    return nullptr;
}

bool AppDelegate::presentFromTop(ui::ViewController *screen)
{
    ui::ViewController *root = m_window ? m_window->rootViewController() : nullptr;
    if (!root) {
        delete screen;
        return false;
    }
    // From the top of the chain: a root that already presents a screen would refuse.
    return root->topOfPresentationChain()->presentViewController(new kit::KQNavigationController(screen),
                                                                 true);
}

void AppDelegate::settabBarRootVC()
{
    auto *tabBar = new KQTabBarViewController;
    m_tabBarVC = tabBar;
    m_window->setRootViewController(tabBar);
    setTabBarInforData();
}

void AppDelegate::setStartRootVC()
{
    m_tabBarVC = nullptr;
    m_window->setRootViewController(new kit::KQNavigationController(new StartVC));
    setTabBarInforData();
}

void AppDelegate::setTabBarInforData()
{
    // A signed-out user has nothing new waiting: no dot, whatever flags are left.
    kit::KQUser *user = kit::KQUser::share();
    if (m_tabBarVC)
        m_tabBarVC->taskRedView()->setViewHidden(!(user->isLogin() && user->taskPromptModel()->all()));
}

void AppDelegate::loadMyTaskModelInfor()
{
    if (!kit::KQUser::share()->isLogin())
        return;
    // The reply is bound to this delegate: it never runs once the delegate is gone.
    tasks::TaskNoticeApi::taskPrompt(
        *kit::DownLoadTools::share(), *this, [this](const tasks::TaskPromptReply &prompt) {
            if (prompt.reply.isNetworkFailure())
                return;
            if (prompt.value)
                kit::KQUser::share()->taskPromptModel()->setFromReplyData(*prompt.value);
            setTabBarInforData();
        });
}

} // namespace velunto::app
