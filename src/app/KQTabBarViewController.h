#pragma once

#include "kit/screens/LoginVCDelegate.h"
#include "platform/foundation/NotificationObservation.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/containers/TabBarControllerDelegate.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

namespace velunto::ui {
class View;
}

namespace velunto::app {

// The four-tab frame of the app: "首页", "发现", "任务", "我的", each tab a kit::KQNavigationController
// around a new root screen. "任务" and "我的" need a signed-in user: tapped while logged out, they bring up
// the login screen and are selected once the user has signed in. A red dot over "任务" tells of news there.
// The tabs show one account at most: when someone signs in after a sign-out, or another user signs in, the
// tabs are built anew once the login has ended (the same tab stays selected).
class KQTabBarViewController : public ui::TabBarController,
                               public ui::TabBarControllerDelegate,
                               public kit::LoginVCDelegate
{
    Q_OBJECT
public:
    explicit KQTabBarViewController(QObject *parent = nullptr);

    // Builds the four tabs anew, with new root screens (every screen the tabs held goes), applies the
    // look and selects the first tab.
    void initViewControllers();
    // Each tab's "btnTitle", "btnImage" and "btnImage_select" (picture names), in tab order.
    static QList<QVariantMap> getTitleAndImageArray();
    // The red dot over the task tab, made on first use; the tab bar holds it, and it outlives a rebuild of
    // the tabs.
    ui::View *taskRedView();

    // The tab tapped while logged out, selected after a successful login.
    ui::ViewController *nextVC() const { return m_nextVC; }

    // ui::TabBarControllerDelegate: the login gate.
    bool shouldSelectViewController(ui::TabBarController *tabBarController,
                                    ui::ViewController *controller) override;
    // kit::LoginVCDelegate: the end of a gate login.
    void isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC) override;

protected:
    void viewDidLoad() override;

private:
    void rebuildForAnotherAccount();

    QPointer<ui::ViewController> m_nextVC;
    // The `id` of the user the tabs were built for (empty: nobody), and whether a sign-out came since.
    QString m_builtForUser;
    bool m_signedOutSince = false;
    QPointer<ui::View> m_taskRedView;
    foundation::NotificationObservation m_signedOutObservation;
    foundation::NotificationObservation m_signedInObservation;
};

} // namespace velunto::app
