/*
 * Tests the form-request path of KQBaseViewContrller against a sandboxed server process. It checks
 * which of a screen's hooks hear each kind of reply, how a 401 with an expired token becomes a
 * sign-out and a re-login prompt through ReLoginAlert, how requests are addressed and encoded, and
 * that cancelled requests or closed screens hear nothing. SetUp points storage, config and the
 * trust store at the sandbox, then shows one RecordingScreen in a navigation stack and runs the
 * virtual clock past the push. RecordingScreen adds one line per hook call to the fixture's log,
 * so each test compares that log line for line. Faults set with setFault shape the sandbox's next
 * replies on a path.
 */
#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "app/KQTabBarViewController.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/requests/ReLoginAlert.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQMaskView.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/net/FormRequest.h"
#include "platform/net/TrustStore.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/AlertView.h"
#include "support/EventWait.h"
#include "support/SandboxProcess.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>

namespace velunto::kit {
namespace {

using testing::advance;
using testing::waitFor;

// One millisecond past the transition length, so advancing the clock by it is sure to finish any
// push, pop or present animation.
constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;
// The sandbox path that most tests set faults on and send to.
const QString kPromptPath = QStringLiteral("/Prompt/TaskPrompt");

// A screen that writes down what its form hooks hear, into a log that outlives it.
class RecordingScreen : public KQBaseViewContrller
{
public:
    explicit RecordingScreen(QStringList *log) : m_log(log) {}

protected:
    // Logs "finished <tag> <json>", writing a null payload as the word null. QJsonDocument sorts
    // object keys, so a reply of {"status":true,"data":[...]} is logged as
    // {"data":[...],"status":true}.
    void getDataSucceedWidthRequest(net::FormRequest *request, const QVariant &data) override
    {
        const QString json =
            data.isNull()
                ? QStringLiteral("null")
                : QString::fromUtf8(QJsonDocument::fromVariant(data).toJson(QJsonDocument::Compact));
        // The tag is the one passed to getDataWithUrl, which lets a test tell replies to different
        // requests apart.
        m_log->append(QStringLiteral("finished %1 %2").arg(request->tag()).arg(json));
    }
    void getDataFailed(net::FormRequest *request) override
    {
        // The failure hook logs only the tag and no payload.
        m_log->append(QStringLiteral("failed %1").arg(request->tag()));
    }

private:
    // Not owned: the screen only appends to the list it was given.
    QStringList *m_log;
};

class BaseScreenFormPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test at once, with the sandbox's own error text, if its process did not start.
        ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        // Storage, config and trust are all pointed at the temporary dir and the sandbox before
        // the screen is built.
        foundation::Paths::setDataDir(dataDir.path());
        foundation::UserDefaults::resetStandard();
        auto &config = foundation::Config::shared();
        config.setValue("api_base", sandbox.apiBase());
        config.setValue("secure_api_base", sandbox.secureApiBase());
        // The sandbox's CA file is trusted so that the TLS requests to secure_api_base can
        // complete.
        net::TrustStore::setAppCaFile(sandbox.caFile());
        app::AppDelegate::installShellHooks();

        screen = new RecordingScreen(&log);
        navigation = new KQNavigationController(screen);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        // Finishes the root's appearance so each test starts with the screen fully shown.
        advance(clock, kTransitionMs);
    }

    void TearDown() override
    {
        // Dismisses any alert a test left on screen before the window is destroyed.
        if (ui::AlertView *alert = shownAlert())
            alert->dismiss();
        foundation::UserDefaults::resetStandard();
        // Undoes the data-dir override made in SetUp.
        foundation::Paths::setDataDir(QString());
    }

    // Signs the user in as far as the stored keys go.
    static void storeLogin()
    {
        // Sets the token, username and password keys and the shared user's login flag; the
        // expired-token test then checks which of these are removed.
        auto &defaults = foundation::UserDefaults::standard();
        defaults.setObject("access_token", "token-1");
        defaults.setObject("username", "13800138000");
        defaults.setObject("password", "set");
        KQUser::share()->setIsLogin(true);
    }

    // Finds the view named "alertView" anywhere under the window, or nullptr when no alert is
    // showing.
    ui::AlertView *shownAlert() { return testing::findView<ui::AlertView>(&window, "alertView"); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    testing::SandboxProcess sandbox;
    QTemporaryDir dataDir;
    // Transitions and request timeouts advance only on this clock, never by waiting.
    foundation::VirtualClock clock;
    ui::Window window;
    QStringList log;
    RecordingScreen *screen = nullptr;
    KQNavigationController *navigation = nullptr;
};

TEST_F(BaseScreenFormPathTest, EveryReplyButA401ReachesTheSuccessHook)
{
    // One reply shape: fault is what the sandbox answers, and heard is the single log line
    // expected for tag 7.
    struct Case
    {
        const char *name;
        QJsonObject fault;
        QString heard;
    };
    // 200 and 500 replies both reach the success hook, and a body that is not a JSON object or
    // array arrives as null. A 401 whose body has another error word, "invalid_token" in another
    // case, an array or no body reaches the failure hook and never the re-login prompt.
    const Case cases[] = {
        {"200 JSON",
         {{"body", R"({"status":true,"data":[{"result":"好"}]})"}},
         R"(finished 7 {"data":[{"result":"好"}],"status":true})"},
        {"200 garbage", {{"body", "garbage"}}, "finished 7 null"},
        {"200 JSON scalar", {{"body", "42"}}, "finished 7 null"},
        {"500 JSON",
         {{"status", 500}, {"body", R"({"status":false,"errMessage":"boom"})"}},
         R"(finished 7 {"errMessage":"boom","status":false})"},
        {"401 another word", {{"status", 401}, {"body", R"({"error":"invalid_client"})"}}, "failed 7"},
        {"401 token word in another case",
         {{"status", 401}, {"body", R"({"error":"Invalid_token"})"}},
         "failed 7"},
        {"401 array", {{"status", 401}, {"body", R"(["invalid_token"])"}}, "failed 7"},
        {"401 no body", {{"status", 401}, {"body", "empty"}}, "failed 7"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        log.clear();
        QJsonObject fault = testCase.fault;
        // Sets times to 1 on each fault so that it covers a single reply.
        fault.insert("times", 1);
        ASSERT_TRUE(sandbox.setFault(kPromptPath, fault));

        // Tag 7 marks this request in hasRequestWithTag and in the logged line.
        screen->getDataWithUrl(kPromptPath, {{"access_token", "x"}}, {}, 7);
        // While the request is in flight only tag 7 is tracked, so an unused tag reports false.
        EXPECT_TRUE(screen->hasRequestWithTag(7));
        EXPECT_FALSE(screen->hasRequestWithTag(8));
        // waitFor runs events until the log has an entry and fails the case if none ever comes.
        ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
        EXPECT_EQ(log, QStringList{testCase.heard});
        // Once a hook has run, the request is untracked and httpArray is empty.
        EXPECT_FALSE(screen->hasRequestWithTag(7));
        EXPECT_TRUE(screen->httpArray().isEmpty());
        EXPECT_EQ(shownAlert(), nullptr);
    }

    // Every attempt is dropped: the connection manager may try a dropped request once more.
    log.clear();
    // This fault has no times limit, so every retry is dropped too, yet the hook still runs only
    // once.
    ASSERT_TRUE(sandbox.setFault(kPromptPath, {{"drop", true}}));
    screen->getDataWithUrl(kPromptPath, {}, {}, 7);
    ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
    EXPECT_EQ(log, QStringList{"failed 7"});
}

TEST_F(BaseScreenFormPathTest, TenSecondsWithoutDataFailTheRequest)
{
    // hang keeps the request open with no data, so only the inactivity timer can end it.
    ASSERT_TRUE(sandbox.setFault(kPromptPath, {{"hang", true}}));
    screen->getDataWithUrl(kPromptPath, {}, {}, 3);
    // Waits until the sandbox has actually received the request before the clock is moved.
    ASSERT_TRUE(waitFor([&] { return sandbox.requests(kPromptPath).size() == 1; }));

    // One millisecond short of kInactivityTimeoutMs nothing has fired and tag 3 is still tracked;
    // the next millisecond fails it through the failure hook.
    advance(clock, net::FormRequest::kInactivityTimeoutMs - 1);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(screen->hasRequestWithTag(3));
    advance(clock, 1);
    ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
    EXPECT_EQ(log, QStringList{"failed 3"});
    EXPECT_FALSE(screen->hasRequestWithTag(3));
}

TEST_F(BaseScreenFormPathTest, AnExpiredTokenSignsOutAndPromptsInsteadOfTheFailureHook)
{
    // A signed-in user with an avatar and a busy mask over the screen, so the test can see what
    // the 401 clears and what it keeps.
    storeLogin();
    KQUser::share()->setLogoImg(QImage(4, 4, QImage::Format_RGB32));
    screen->showMaskViewtoParentView(screen->view());
    ASSERT_TRUE(sandbox.setFault(kPromptPath, {{"status", 401}, {"body", R"({"error":"expired_token"})"}}));

    screen->getDataWithUrl(kPromptPath, {{"access_token", "token-1"}}, {}, 5);
    // The prompt appears instead of either hook being called.
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
    ui::AlertView *alert = shownAlert();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "请重新登录");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "登录");
    EXPECT_TRUE(log.isEmpty()) << "the failure hook does not run";
    EXPECT_FALSE(screen->hasRequestWithTag(5));
    // The password key and the login flag are cleared and the mask is removed, but the avatar
    // stays, and the failing screen becomes ReLoginAlert's delegate.
    EXPECT_FALSE(foundation::UserDefaults::standard().hasKey("password"));
    EXPECT_FALSE(KQUser::share()->isLogin()) << "stays signed out with the password gone";
    EXPECT_FALSE(KQUser::share()->logoImg().isNull()) << "the avatar stays";
    EXPECT_EQ(KQMaskView::share()->parentWidget(), nullptr) << "the busy mask is taken away";
    EXPECT_EQ(ReLoginAlert::share()->delegateVC(), screen);

    // Tapping the prompt's only button has the failing screen present a LoginVC inside a
    // KQNavigationController, with back shown and ReLoginAlert as its login delegate.
    testing::tap(testing::findByText(alert, "登录"));
    advance(clock, kTransitionMs);
    auto *loginStack = qobject_cast<KQNavigationController *>(screen->presentedViewController());
    ASSERT_NE(loginStack, nullptr) << "the login screen is presented by the failing screen";
    auto *login = qobject_cast<account::LoginVC *>(loginStack->topViewController());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isSHowBack());
    EXPECT_EQ(login->loginDelegate(), ReLoginAlert::share());

    // A successful login reported to ReLoginAlert dismisses the presented login stack once one
    // transition has run.
    ReLoginAlert::share()->isLoginSucceed(true, login);
    advance(clock, kTransitionMs);
    EXPECT_EQ(screen->presentedViewController(), nullptr) << "a successful login closes the login screen";
}

TEST_F(BaseScreenFormPathTest, TheLaterFailingScreenOwnsThePromptAndAClosedOneStillOpensTheLogin)
{
    // The sandbox itself answers a request without a valid token with 401 "invalid_token".
    auto *later = new RecordingScreen(&log);
    // The later screen is pushed over the root, so the two failures come from different screens in
    // one stack.
    navigation->pushViewController(later, false);
    screen->getDataWithUrl(kPromptPath, {}, {}, 1);
    // The first 401 makes the root screen the delegate.
    ASSERT_TRUE(waitFor([&] { return ReLoginAlert::share()->delegateVC() == screen; }));
    later->getDataWithUrl(kPromptPath, {{"access_token", "unknown"}}, {}, 2);
    // The second 401 moves the delegate to the later screen while still only one alert is on
    // screen and neither hook has run.
    ASSERT_TRUE(waitFor([&] { return ReLoginAlert::share()->delegateVC() == later; }));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(window.findChildren<ui::AlertView *>().size(), 1) << "one prompt on screen";

    // Popping the delegate screen clears delegateVC, but tapping the button still opens exactly
    // one LoginVC.
    later->pullToLastVc();
    advance(clock, kTransitionMs);
    EXPECT_EQ(ReLoginAlert::share()->delegateVC(), nullptr);
    testing::tap(testing::findByText(shownAlert(), "登录"));
    advance(clock, kTransitionMs);
    EXPECT_EQ(window.findChildren<account::LoginVC *>().size(), 1)
        << "the signed-out user gets the login although the failing screen has closed";
}

TEST_F(BaseScreenFormPathTest, RequestsGoWhereTheirAddressSaysWithTheAcceptHeaderAndEncodedFields)
{
    // The note has a plus, a space, a non-ASCII character, an ampersand and an equals sign, and it
    // must reach the server unchanged through form encoding.
    const QVariantMap fields{{"phone", "13800138000"}, {"note", "a+b 好&c=d"}};
    // What the server answers does not matter here, only what reached it.
    const auto numbered = [&fields](int order) {
        QVariantMap numberedFields = fields;
        numberedFields.insert("order", order);
        return numberedFields;
    };
    // The five addresses: relative with a query, a query that holds a whole URL, absolute, a
    // trailing "?" with a file part, and an absolute login.
    screen->getDataWithUrl("/site/login?from=test", numbered(1), {}, 1);
    screen->getDataWithUrl("/Task/Openurl?url=http://example.cn/a", numbered(2), {}, 2);
    screen->getDataWithUrl(sandbox.apiBase() + kPromptPath, numbered(3), {}, 3);
    screen->getDataWithUrl("/Setup/Feedback?", numbered(4),
                           {{"pic", "a.jpg", "image/jpeg", QByteArray(64, 'x')}}, 4);
    // The login goes over TLS even when given as a plain-http address.
    screen->getDataWithUrl(sandbox.apiBase() + "/site/login?x=1", numbered(5), {}, 5);
    ASSERT_TRUE(waitFor([&] { return sandbox.requests().size() == 5; }));

    QList<QJsonObject> requests = sandbox.requests();
    // They travel side by side; put them back in the order sent.
    std::sort(requests.begin(), requests.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("fields").toObject().value("order").toString() <
               b.value("fields").toObject().value("order").toString();
    });
    struct Expected
    {
        QString path;
        bool secure;
        QJsonObject query;
    };
    // Both /site/login requests go secure and their query strings do not appear in the recorded
    // query. The Openurl query keeps its url value whole, and the trailing "?" leaves an empty
    // query.
    const Expected expected[] = {
        {"/site/login", true, {}}, {"/Task/Openurl", false, {{"url", "http://example.cn/a"}}},
        {kPromptPath, false, {}},  {"/Setup/Feedback", false, {}},
        {"/site/login", true, {}},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject &request = requests.at(i);
        // Every request is a POST with the accept header carrying the bundle version.
        EXPECT_EQ(request.value("method").toString(), "POST");
        EXPECT_EQ(request.value("path").toString(), expected[i].path);
        EXPECT_EQ(request.value("secure").toBool(), expected[i].secure);
        EXPECT_EQ(request.value("query").toObject(), expected[i].query);
        EXPECT_EQ(request.value("accept").toString(),
                  "vnd.velunto-net.site+json; version=" + foundation::BundleInfo::version());
        EXPECT_EQ(request.value("fields").toObject().value("note").toString(), "a+b 好&c=d");
    }
    // Only the fourth request, Feedback, carries a file: one part named a.jpg of 64 bytes.
    const QJsonArray files = requests.at(3).value("files").toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.at(0).toObject().value("filename").toString(), "a.jpg");
    EXPECT_EQ(files.at(0).toObject().value("size").toInt(), 64);
}

TEST_F(BaseScreenFormPathTest, AClosedScreenHearsNoLateReplyOfEitherPath)
{
    // A 200 ms delay keeps the replies pending while the screen closes.
    ASSERT_TRUE(sandbox.setFault(kPromptPath, {{"delay_ms", 200}, {"body", "{}"}}));
    // QPointer turns null when the screen is deleted, which shows when the pop frees it.
    QPointer<RecordingScreen> closing = new RecordingScreen(&log);
    navigation->pushViewController(closing, false);
    closing->getDataWithUrl(kPromptPath, {}, {}, 1);
    // A second request goes through the screen's DownLoadTools, with block callbacks that are
    // bound to the closing screen.
    closing->downLoadTools()->getJsonDataWithUrlStr(
        sandbox.apiBase() + kPromptPath, [&](quint64, const QVariant &) { log.append("block succeeded"); },
        [&](quint64, const net::HttpResult &) { log.append("block failed"); }, *closing);
    // hasOperationWithUrl matches by path, so a different path reports false.
    EXPECT_TRUE(closing->hasOperationWithUrl(kPromptPath));
    EXPECT_FALSE(closing->hasOperationWithUrl("/Task/List"));

    // pullToLastVc cancels both requests at once, before the pop transition has run.
    closing->pullToLastVc();
    EXPECT_FALSE(closing->hasOperationWithUrl(kPromptPath));
    EXPECT_TRUE(closing->httpArray().isEmpty());

    // While the screen slides out, a request sent afterwards with the same delay answers after the
    // cancelled ones would have.
    screen->getDataWithUrl(kPromptPath, {}, {}, 9);
    ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
    // Only the tag-9 line appears, so neither the closed screen's hook nor its block callbacks
    // ran.
    EXPECT_EQ(log, QStringList{"finished 9 {}"});
    // The screen lives until its pop transition ends, and is freed after that.
    ASSERT_FALSE(closing.isNull());
    advance(clock, kTransitionMs);
    EXPECT_TRUE(closing.isNull()) << "the popped screen is freed";
}

TEST_F(BaseScreenFormPathTest, ACancelledRequestRunsNoHookAndAFreedScreenHearsNothing)
{
    ASSERT_TRUE(sandbox.setFault(kPromptPath, {{"delay_ms", 200}, {"body", "{}"}}));
    // Two requests are sent, then cancelAllHttp drops both of them.
    screen->getDataWithUrl(kPromptPath, {}, {}, 1);
    screen->getDataWithUrl(kPromptPath, {}, {}, 2);
    screen->cancelAllHttp();
    EXPECT_FALSE(screen->hasRequestWithTag(1));

    // A screen deleted while its request is still in flight.
    auto *freed = new RecordingScreen(&log);
    freed->getDataWithUrl(kPromptPath, {}, {}, 3);
    delete freed;

    // Tag 4 has the same delay but is sent last, so a log holding only its line shows that tags 1
    // to 3 reached no hook.
    screen->getDataWithUrl(kPromptPath, {}, {}, 4);
    ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
    EXPECT_EQ(log, QStringList{"finished 4 {}"});
}

TEST_F(BaseScreenFormPathTest, LeavingTheLoginUnsignedRebuildsTheTabsUnlessTheHomeScreenFailed)
{
    // Sets a push URL and a stored name, then launches a full AppDelegate so that its tab bar
    // controller exists.
    foundation::Config::shared().setValue("push_url", sandbox.pushUrl());
    foundation::UserDefaults::standard().setObject("myName", testing::SandboxProcess::kDemoPhone);
    app::AppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions({}));
    app::KQTabBarViewController *tabs = delegate.tabBarVC();
    ASSERT_NE(tabs, nullptr);
    // Returns the first screen of a tab's navigation stack, or nullptr when the tab is missing, is
    // not a navigation controller or is empty, since value() falls back to null.
    const auto tabRoot = [tabs](int index) {
        auto *stack = qobject_cast<ui::NavigationController *>(tabs->viewControllers().value(index));
        return stack ? qobject_cast<KQBaseViewContrller *>(stack->viewControllers().value(0)) : nullptr;
    };
    QPointer<KQBaseViewContrller> home = tabRoot(0);
    QPointer<KQBaseViewContrller> discover = tabRoot(1);
    ASSERT_TRUE(home && discover);

    ReLoginAlert::share()->setDelegateVC(home);
    // Reporting a cancelled login (false) while the home screen is the delegate leaves every tab's
    // root as it was.
    ReLoginAlert::share()->isLoginSucceed(false, nullptr);
    // Runs queued events before the tab roots are checked.
    testing::processEvents();
    EXPECT_EQ(tabRoot(0), home.data()) << "the home screen keeps its tabs";

    ReLoginAlert::share()->setDelegateVC(discover);
    // With another tab's screen as the delegate, the same report rebuilds the tabs: both old roots
    // are freed and tab 0 is selected.
    ReLoginAlert::share()->isLoginSucceed(false, nullptr);
    testing::processEvents();
    EXPECT_TRUE(home.isNull() && discover.isNull()) << "every tab has a new root screen";
    EXPECT_EQ(tabs->selectedIndex(), 0);
}

} // namespace
} // namespace velunto::kit
