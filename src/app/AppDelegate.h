#pragma once

#include "RemoteNotification.h"
#include "RemoteNotificationQueue.h"
#include "kit/screens/LoginVCDelegate.h"
#include "platform/foundation/NotificationObservation.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <functional>

namespace velunto::ui {
class AlertView;
class Window;
class ViewController;
} // namespace velunto::ui

namespace velunto::app {

class KQTabBarViewController;

// The application's delegate: the launch sequence, the window and its root screen, the task-prompt flags,
// remote notifications, URLs opened into the app and the memory-warning clean-up.
class AppDelegate : public QObject, public kit::LoginVCDelegate
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the running application (the one made last), or nullptr.
    static AppDelegate *shared();

    // Lets the kit reach the login screen and rebuild the tabs (done by the launch).
    static void installShellHooks();

    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions);
    void applicationDidReceiveMemoryWarning();
    bool handleOpenURL(const QUrl &url);
    void didReceiveRemoteNotification(const QVariantMap &payload);
    // The fetch result handed to `completionHandler` is 0, "new data".
    void
    didReceiveRemoteNotificationFetchCompletionHandler(const QVariantMap &payload,
                                                       const std::function<void(int)> &completionHandler);

    ui::Window *window() const;
    KQTabBarViewController *tabBarVC() const;
    // Where the push channel's notices wait to be handled (made by the launch).
    RemoteNotificationQueue *remoteNotifications() const { return m_remoteNotifications; }

    void settabBarRootVC();
    void setStartRootVC();
    void setTabBarInforData();
    void loadMyTaskModelInfor();

    // The answer to a notification alert: index 1 is "立即查看".
    void alertViewClickedButtonAtIndex(const RemoteNotification &announced, int buttonIndex);
    void isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC) override;

private:
    void announce(const RemoteNotification &notification);
    // The screen a notification opens ("task_spread": the task; "msg": the message centre), or nullptr.
    ui::ViewController *screenFor(const RemoteNotification &notification) const;
    // Presents `screen` in a new navigation controller from the top of the window's presentation chain;
    // false (the screen deleted) when there is nothing to present from or the presentation was refused.
    bool presentFromTop(ui::ViewController *screen);
    // Forgets that `notification` was announced, so that it is announced again when it comes back.
    void unmarkSeen(const RemoteNotification &notification);

    // The sign-out notice, heard for as long as this delegate lives.
    foundation::NotificationObservation m_signedOutObservation;
    QPointer<ui::Window> m_window;
    // The notification alert on screen, if any.
    QPointer<ui::AlertView> m_notificationAlert;
    RemoteNotificationQueue *m_remoteNotifications = nullptr;
    QPointer<KQTabBarViewController> m_tabBarVC;
    // The notification whose "立即查看" is waiting for a login.
    RemoteNotification m_awaitingLogin;
    // The id stored under `_j_msgid` before the last announcement (null when there was none).
    QVariant m_previousMessageId;
};

} // namespace velunto::app
