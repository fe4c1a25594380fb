#include "StartupFixture.h"

#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "app/RemoteNotificationQueue.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/services/PushClient.h"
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

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>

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
    EXPECT_EQ(visibleAlertMessages(), QStringList{"/无编号一"});
    // One alert at a time: the newest replaces the one shown.
    receive(payload("无编号二", QVariant()));
    EXPECT_EQ(visibleAlertMessages(), QStringList{"/无编号二"});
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
    // The stored keys change meanwhile (as a notification received off the tabs does); the open alert
    // still acts on what it announced.
    foundation::UserDefaults::standard().setObject("remoteType", "msg");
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

// Counts the notification alerts put into any window.
class NotificationAlertCounter : public QObject
{
public:
    NotificationAlertCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~NotificationAlertCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int made = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->objectName() == "remoteNotificationAlert" && qobject_cast<ui::AlertView *>(child))
                ++made;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A flood from the push channel costs a batch per interval whatever its size: at most one alert on screen
// (the newest notice's), alerts made and settings writes bounded by the batches, a bounded queue.
TEST_F(NotificationFixture, AFloodFromThePushChannelIsHandledAtABoundedRate)
{
    foundation::UserDefaults::standard().setObject("myName", SandboxProcess::kDemoPhone);
    const QString alias = storeLoginWithAlias();
    auto &push = services::PushClient::shared();
    launch();
    bool registered = false;
    push.setTagsWithAlias({"user"}, alias, [&](const QStringList &) { registered = true; });
    ASSERT_TRUE(waitFor([&] { return registered && push.isRegistered(); }, 15000));

    constexpr int kNotices = 300;
    int arrived = 0;
    int mostVisible = 0;
    QObject counting;
    QObject::connect(&push, &services::PushClient::notificationReceived, &counting, [&](const QVariantMap &) {
        ++arrived;
        mostVisible = std::max<int>(mostVisible, visibleAlertMessages().size());
    });
    NotificationAlertCounter alerts;
    const int writesBefore = foundation::UserDefaults::standard().writeCount();
    for (int index = 1; index <= kNotices; ++index) {
        const QJsonObject notice{{"aps", QJsonObject{{"alert", QStringLiteral("第%1条").arg(index)}}},
                                 {"_j_msgid", QString::number(1000 + index)},
                                 {"businessType", "msg"}};
        ASSERT_EQ(sandbox->pushToAlias(alias, notice), 1);
    }
    ASSERT_TRUE(waitFor([&] { return arrived == kNotices; }, 20000));
    processEvents();
    // The channel is done; the queue holds what the clock has not yet let through.
    app::RemoteNotificationQueue *queue = delegate->remoteNotifications();
    ASSERT_NE(queue, nullptr);
    EXPECT_LE(queue->pendingCount(), app::RemoteNotificationQueue::kCapacity);
    int batches = 1;
    while (queue->pendingCount() > 0 && batches < 10) {
        velunto::testing::advance(clock, app::RemoteNotificationQueue::kIntervalMs);
        processEvents();
        ++batches;
    }
    EXPECT_EQ(queue->pendingCount(), 0);
    EXPECT_LE(batches, 3) << "what waits is at most one full queue";

    EXPECT_LE(mostVisible, 1);
    EXPECT_EQ(visibleAlertMessages(), QStringList{QStringLiteral("/第%1条").arg(kNotices)});
    EXPECT_EQ(stored("_j_msgid"), QString::number(1000 + kNotices));
    EXPECT_LE(alerts.made, batches * app::RemoteNotificationQueue::kCapacity);
    EXPECT_LE(foundation::UserDefaults::standard().writeCount() - writesBefore, batches + 1);
    EXPECT_EQ(queue->droppedCount() + alerts.made, kNotices) << "every notice is shown or let go";
    RecordProperty("alertsMade", alerts.made);
    RecordProperty("settingsWrites", foundation::UserDefaults::standard().writeCount() - writesBefore);
}
