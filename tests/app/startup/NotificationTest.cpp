#include "StartupFixture.h"

#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "kit/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/AlertView.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "tasks/MsgCenterVC.h"
#include "tasks/TaskDetailVC.h"

using namespace velunto;
using namespace velunto::testing;

namespace {

QVariantMap payload(const QString &alert, const QVariant &messageId, const QString &type = "task_spread",
                    bool withAps = true)
{
    QVariantMap p{{"businessType", type}, {"businessId", "42"}, {"stepUrl", "http://127.0.0.1/step/42"}};
    if (withAps)
        p.insert("aps", QVariantMap{{"alert", alert}, {"badge", 1}});
    if (messageId.isValid())
        p.insert("_j_msgid", messageId);
    return p;
}

QString stored(const char *key)
{
    return foundation::UserDefaults::standard().stringForKey(key);
}

// The top screen of what the window's root presents, if any.
ui::ViewController *presentedScreen(app::AppDelegate &delegate)
{
    auto *navigation = qobject_cast<ui::NavigationController *>(
        delegate.window()->rootViewController()->presentedViewController());
    return navigation ? navigation->topViewController() : nullptr;
}

} // namespace

// On the virtual clock: a presentation or dismissal ends when the test moves time past it.
class NotificationFixture : public StartupFixture
{
protected:
    // Lets the transitions under way end.
    void endTransitions() { velunto::testing::advance(clock, ui::ViewControllerTransition::kDurationMs); }

    void receive(const QVariantMap &p)
    {
        int fetchResult = -1;
        delegate->didReceiveRemoteNotificationFetchCompletionHandler(
            p, [&](int result) { fetchResult = result; });
        EXPECT_EQ(fetchResult, 0) << "the completion runs at once with new data";
    }

    void dismissAlerts()
    {
        for (ui::AlertView *alert : visibleViews<ui::AlertView>(delegate->window()))
            alert->dismiss();
    }

    foundation::VirtualClock clock;
};

TEST_F(NotificationFixture, OnTheTabsNewIdsAreAnnouncedOnceAndIdlessOnesAlways)
{
    foundation::UserDefaults::standard().setObject("myName", SandboxProcess::kDemoPhone);
    launch();
    ASSERT_NE(delegate->tabBarVC(), nullptr);

    receive(payload("no aps", 7, "task_spread", false));
    EXPECT_TRUE(visibleAlertMessages().isEmpty());
    EXPECT_FALSE(foundation::UserDefaults::standard().hasKey("remoteContent"));

    receive(payload("第一条", 7));
    EXPECT_EQ(visibleAlertMessages(), QStringList{"/第一条"});
    EXPECT_EQ(stored("_j_msgid"), "7");
    EXPECT_EQ(stored("remoteContent"), "第一条");
    EXPECT_EQ(stored("remoteType"), "task_spread");
    EXPECT_EQ(stored("remoteBusinessId"), "42");
    EXPECT_EQ(stored("remoteStepUrl"), "http://127.0.0.1/step/42");
    dismissAlerts();

    receive(payload("同一条", "7"));
    EXPECT_TRUE(visibleAlertMessages().isEmpty()) << "same id: announced already";
    EXPECT_EQ(stored("remoteContent"), "第一条");

    receive(payload("无编号一", QVariant()));
    receive(payload("无编号二", QVariant()));
    EXPECT_EQ(visibleAlertMessages(), (QStringList{"/无编号一", "/无编号二"}));
    EXPECT_EQ(stored("_j_msgid"), "7");
    EXPECT_FALSE(foundation::UserDefaults::standard().hasKey("hasNotification"));
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(NotificationFixture, OnTheStartScreenNotificationsAreKeptForLater)
{
    launch();
    ASSERT_EQ(delegate->tabBarVC(), nullptr);

    receive(payload("稍后再看", 9));
    EXPECT_TRUE(visibleAlertMessages().isEmpty());
    EXPECT_EQ(stored("hasNotification"), "YES");
    EXPECT_EQ(stored("remoteContent"), "稍后再看");
    EXPECT_FALSE(foundation::UserDefaults::standard().hasKey("_j_msgid"));

    receive(payload("又来一次", 9));
    EXPECT_EQ(stored("remoteContent"), "又来一次") << "the id was never announced, so it counts as new";
}

TEST_F(NotificationFixture, LookingNowOpensTheAnnouncedTaskForASignedInUser)
{
    foundation::UserDefaults::standard().setObject("myName", SandboxProcess::kDemoPhone);
    launch();
    kit::KQUser::share()->setIsLogin(true);

    receive(payload("新任务", 1));
    // A later notification overwrites the stored keys; the open alert still acts on what it announced.
    receive(payload("消息", QVariant(), "msg"));
    ASSERT_EQ(stored("remoteType"), "msg");
    ASSERT_EQ(visibleAlertMessages(), (QStringList{"/新任务", "/消息"}));
    tap(findByText(delegate->window(), "略过"));
    ASSERT_EQ(visibleAlertMessages(), QStringList{"/新任务"});
    tap(findByText(delegate->window(), "立即查看"));
    endTransitions();

    auto *detail = qobject_cast<tasks::TaskDetailVC *>(presentedScreen(*delegate));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->taskId(), "42");
    EXPECT_EQ(detail->taskWebUrl(), "http://127.0.0.1/step/42");
    EXPECT_TRUE(detail->isSHowBack());
}

TEST_F(NotificationFixture, LookingNowAsksASignedOutUserToLogInFirst)
{
    foundation::UserDefaults::standard().setObject("myName", SandboxProcess::kDemoPhone);
    launch();
    ASSERT_FALSE(kit::KQUser::share()->isLogin());

    receive(payload("新消息", 2, "msg"));
    tap(findByText(delegate->window(), "立即查看"));
    endTransitions();
    auto *login = qobject_cast<account::LoginVC *>(presentedScreen(*delegate));
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->loginDelegate(), delegate.get());

    // Leaving the login screen opens nothing.
    delegate->isLoginSucceed(false, login);
    endTransitions();
    EXPECT_EQ(presentedScreen(*delegate), login);

    // The messages come once the login screen has gone.
    kit::KQUser::share()->setIsLogin(true);
    delegate->isLoginSucceed(true, login);
    endTransitions(); // the login screen leaves, then the messages come in
    endTransitions();
    EXPECT_NE(qobject_cast<tasks::MsgCenterVC *>(presentedScreen(*delegate)), nullptr);
}

// "立即查看" presents from the top of the chain: a screen already presented over the tabs does not stop it.
TEST_F(NotificationFixture, LookingNowOpensOverAScreenAlreadyPresented)
{
    foundation::UserDefaults::standard().setObject("myName", SandboxProcess::kDemoPhone);
    launch();
    kit::KQUser::share()->setIsLogin(true);
    auto *covering = new ui::NavigationController(new ui::ViewController);
    delegate->window()->rootViewController()->presentViewController(covering, false);

    receive(payload("新消息", 5, "msg"));
    tap(findByText(delegate->window(), "立即查看"));
    endTransitions();
    auto *navigation = qobject_cast<ui::NavigationController *>(covering->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_NE(qobject_cast<tasks::MsgCenterVC *>(navigation->topViewController()), nullptr);
    EXPECT_EQ(stored("_j_msgid"), "5");
}

// A notification whose screen could not be shown is not taken as seen: when it comes again it is
// announced again; the id seen before it is kept.
TEST_F(NotificationFixture, ANotificationThatCouldNotBeShownIsNotMarkedSeen)
{
    foundation::UserDefaults::standard().setObject("myName", SandboxProcess::kDemoPhone);
    launch();
    kit::KQUser::share()->setIsLogin(true);
    receive(payload("旧消息", 1, "msg"));
    tap(findByText(delegate->window(), "略过"));
    ASSERT_EQ(stored("_j_msgid"), "1");

    receive(payload("新任务", 2));
    ASSERT_EQ(stored("_j_msgid"), "2");
    QWidget *look = findByText(delegate->window(), "立即查看");
    ASSERT_NE(look, nullptr);
    // Nothing left to present from by the time the answer comes.
    delegate->window()->setRootViewController(nullptr);
    tap(look);
    processEvents();
    EXPECT_EQ(stored("_j_msgid"), "1");

    delegate->settabBarRootVC();
    dismissAlerts();
    receive(payload("新任务", 2));
    EXPECT_EQ(visibleAlertMessages(), QStringList{"/新任务"});
}
