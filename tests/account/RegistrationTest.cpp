/*
 * Drives registration from the start screen through the three questionnaire pages into the tab
 * bar, against the sandbox server, and checks the order and content of the requests made on the
 * way. Typing the SMS code and the password leads to an automatic login that fetches a token. The
 * questionnaire replaces the navigation stack one page at a time, and its answers go out in one
 * profile update, which must follow that token. Tests put faults on the token, login and profile
 * paths and check retries, what is stored and what the user sees. Layout tests compare page
 * positions between the two screen sizes and check the identity page's two-column grid.
 */
#include "AccountTestSupport.h"
#include "account/BirthTimeVC.h"
#include "account/JobVC.h"
#include "account/LoginExchange.h"
#include "account/RegistVC.h"
#include "account/SexVC.h"
#include "app/AppDelegate.h"
#include "app/KQTabBarViewController.h"
#include "app/StartVC.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "tasks/NewUserHomeVc.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velunto::testing::registration_test {
namespace {

const QString kCodePath = QStringLiteral("/ShortMessage/Reg");
const QString kToken = QStringLiteral("/site/GetAccessToken");
const QString kPerfect = QStringLiteral("/User/Perfect");

foundation::UserDefaults &defaults()
{
    return foundation::UserDefaults::standard();
}

// The profile the sandbox keeps for the owner of `token`.
QVariantMap profileOf(const QString &token)
{
    // The profile comes from element 0 of the reply's "data" list. If the reply never comes within
    // 15 s, or has no such element, the result is an empty map.
    net::HttpClient client;
    QVariantMap profile;
    bool answered = false;
    client.get(ScreenTest::sandbox().apiBase() + "/User/GetUserInfo?access_token=" + token, nullptr,
               [&](const net::HttpResult &result) {
                   profile = result.json.toMap().value("data").toList().value(0).toMap();
                   answered = true;
               });
    waitFor([&] { return answered; }, 15000);
    return profile;
}

// The position of the last request of `path` in the sandbox's log, or -1.
int lastIndexOf(const QString &path)
{
    // Walks the sandbox log from its end, so the newest match wins. Comparing two results shows
    // which of two requests was sent later.
    const QList<QJsonObject> all = ScreenTest::sandbox().requests();
    for (int i = int(all.size()) - 1; i >= 0; --i) {
        if (all[i].value("path").toString() == path)
            return i;
    }
    return -1;
}

class RegistrationTest : public AccountScreenTest
{
protected:
    ui::ViewController *top() const
    {
        return topNavigation() ? topNavigation()->topViewController() : nullptr;
    }

    // From the start screen's "新用户" to the questionnaire's first page, with a code asked for and typed.
    void registerFromTheStartScreen(const QString &phone)
    {
        // Launches the real app, so the start screen and its "rightBtn" route are used.
        launch();
        tapNamed(appWindow(), "rightBtn");
        settle();
        auto *regist = qobject_cast<account::RegistVC *>(top());
        ASSERT_NE(regist, nullptr);
        typeInto(regist->view(), "telTextfield", phone);
        tapNamed(regist->view(), "verifyBtn");
        ASSERT_TRUE(waitForToast(QStringLiteral("验证码发送成功请查收")));
        typeInto(regist->view(), "verifyTextField", sandbox().lastSmsCode(phone));
        typeInto(regist->view(), "passWordTextField", "secret1");
        tapNamed(regist->view(), "registBtn");
        // Registering replaces the whole stack with the questionnaire's first page, which is why
        // the size check below expects one.
        ASSERT_TRUE(waitFor([&] { return qobject_cast<account::SexVC *>(top()) != nullptr; }, 15000));
        settle();
        EXPECT_EQ(topNavigation()->viewControllers().size(), 1) << "the questionnaire is the only screen";
    }

    // Taps the answer titled `title` and lets the next page take the stack.
    void answer(const QString &title)
    {
        ASSERT_NE(top(), nullptr);
        // Answers are found by their visible title on the current top page; a missing title stops
        // the test and names the title.
        QWidget *button = findByText(top()->view(), title);
        ASSERT_NE(button, nullptr) << title.toStdString();
        tap(button);
        settle();
        // Lets zero-delay timers run, so the page swap after the answer has finished before the
        // next check.
        advance(0);
    }
};

TEST_F(RegistrationTest, TheCodeButtonCountsDownAndRefusesTapsMeanwhile)
{
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        setScreenSize(size);
        auto *regist = new account::RegistVC;
        show(regist);
        const QString phone = newPhone();
        typeInto(regist->view(), "telTextfield", phone);
        tapNamed(regist->view(), "verifyBtn");
        ASSERT_TRUE(waitForToast(QStringLiteral("验证码发送成功请查收")));
        EXPECT_FALSE(maskShown());
        // The title does not change when the code is sent; it changes on the first one-second
        // tick.
        EXPECT_EQ(regist->verifyBtn()->currentTitle(), "获取验证码") << "until the first tick";

        advance(1000);
        EXPECT_EQ(regist->verifyBtn()->currentTitle(), "119");
        // The button stays enabled while counting; taps are refused by the screen itself, which is
        // why the mask check follows.
        EXPECT_TRUE(regist->verifyBtn()->isEnabled());
        tapNamed(regist->view(), "verifyBtn");
        EXPECT_FALSE(maskShown()) << "refused while counting";
        typeInto(regist->view(), "verifyTextField", "123");
        // The whole form, without the keyboard or the toast over it.
        regist->verifyTextField()->resignFirstResponder();
        clearToasts();
        screenshot("registration_counting");

        // After 1 + 118 seconds the title reads "1"; one second more ends the wait, puts the title
        // back and sets the counter to 0.
        advance(118 * 1000);
        EXPECT_EQ(regist->verifyBtn()->currentTitle(), "1");
        advance(1000);
        EXPECT_EQ(regist->verifyBtn()->currentTitle(), "获取验证码");
        EXPECT_EQ(regist->currentNum(), 0);
        const int before = sent(kCodePath);
        tapNamed(regist->view(), "verifyBtn");
        // Once the wait is over a tap sends a new request, and the test waits for its loading mask
        // to go before the next size.
        ASSERT_TRUE(waitForSent(kCodePath, before + 1)) << "a new code goes once the wait is over";
        ASSERT_TRUE(waitFor([] { return !maskShown(); }, 15000));
    }
}

TEST_F(RegistrationTest, ANewUserAnswersTheQuestionnaireAndLandsOnTheTabs)
{
    const QString phone = newPhone();
    const int answersBefore = sent(kPerfect);
    registerFromTheStartScreen(phone);
    answer(QStringLiteral("女"));
    ASSERT_NE(qobject_cast<account::BirthTimeVC *>(top()), nullptr);
    EXPECT_EQ(topNavigation()->viewControllers().size(), 1);
    // The age page shows ten answer buttons.
    EXPECT_EQ(visibleViews<ui::Button>(top()->view()).size(), 10);
    answer(QStringLiteral("37-39岁"));
    ASSERT_NE(qobject_cast<account::JobVC *>(top()), nullptr);
    EXPECT_EQ(topNavigation()->viewControllers().size(), 1);
    answer(QStringLiteral("上班族"));

    EXPECT_NE(qobject_cast<app::KQTabBarViewController *>(appWindow()->rootViewController()), nullptr);
    // The home tab read the new-user mark ("YES") and opened the new user's guide.
    EXPECT_FALSE(defaults().hasKey(kit::keys::kIsNewUser));
    EXPECT_NE(qobject_cast<tasks::NewUserHomeVc *>(top()), nullptr);
    ASSERT_TRUE(waitForSent(kPerfect, answersBefore + 1));
    // The profile update comes after the last token fetch in the log, so it was sent with the new
    // user's token.
    EXPECT_GT(lastIndexOf(kPerfect), lastIndexOf(kToken));
    const QJsonObject fields = sandbox().requests(kPerfect).last().value("fields").toObject();
    EXPECT_EQ(fields.value("sex").toString(), "W");
    EXPECT_EQ(fields.value("age_block").toString(), "37between40");
    EXPECT_EQ(fields.value("identity").toString(), "2");
    EXPECT_TRUE(fields.contains("access_token"));

    EXPECT_EQ(defaults().stringForKey(kit::keys::kMyName), phone);
    // The stored password entry reads "1", not the password that was typed.
    EXPECT_EQ(defaults().stringForKey(kit::keys::kPassword), "1");
    EXPECT_TRUE(kit::KQUser::share()->isLogin());
    // The login exchange must be finished before the stored token is used to read the server's
    // profile.
    ASSERT_TRUE(waitFor([] { return !account::LoginExchange::isInFlight(); }));
    const QVariantMap profile = profileOf(kit::storedAccessToken());
    EXPECT_EQ(profile.value("sex").toString(), "W");
    EXPECT_EQ(profile.value("age_block").toString(), "37between40");
    EXPECT_EQ(profile.value("identity").toString(), "2");
}

// Answers whose request failed on the way are sent again (a few times), so that a dropped connection or a
// server error does not lose them; a refusal is not sent again.
struct AnswersFault
{
    const char *fault;
    // The profile update is never sent more than three times in all: one try plus at most two
    // resends.
    int tries; // requests of the answers in all
    bool stored;
};

// Prints the fault's JSON as the parameter's name in gtest's output.
void PrintTo(const AnswersFault &fault, std::ostream *os)
{
    *os << fault.fault;
}

class AnswersResendTest : public RegistrationTest, public ::testing::WithParamInterface<AnswersFault>
{
};

TEST_P(AnswersResendTest, AnswersLostOnTheWayAreSentAgain)
{
    const AnswersFault c = GetParam();
    const QString phone = newPhone();
    const int before = sent(kPerfect);
    ASSERT_TRUE(sandbox().setFault(kPerfect, QJsonDocument::fromJson(c.fault).object()));
    registerFromTheStartScreen(phone);
    answer(QStringLiteral("女"));
    answer(QStringLiteral("37-39岁"));
    answer(QStringLiteral("上班族"));
    // Waits for exactly `tries` updates, then lets pending events run and checks that no further
    // retry was queued.
    ASSERT_TRUE(waitForSent(kPerfect, before + c.tries));
    ASSERT_TRUE(waitFor([] { return !account::LoginExchange::isInFlight(); }));
    processEvents();
    EXPECT_EQ(sent(kPerfect), before + c.tries) << "nothing more goes once the tries are over";
    // The profile holds the answers only when a try got through: sex "W" is present exactly when
    // `stored` is set.
    EXPECT_EQ(profileOf(kit::storedAccessToken()).value("sex").toString() == "W", c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AnswersResendTest,
    ::testing::Values(AnswersFault{R"({"drop": true, "times": 1})", 2, true},
                      AnswersFault{R"({"status": 500, "times": 2})", 3, true},
                      AnswersFault{R"({"body": "garbage", "times": 1})", 2, true},
                      AnswersFault{R"({"status": 500, "times": 5})", 3, false},
                      AnswersFault{R"({"body": "{\"status\": false, \"errMessage\": \"no\"}", "times": 1})",
                                   1, false}));

TEST_F(RegistrationTest, TheAnswersWaitForTheNewTokenAndLeaveTheEarlierUserAlone)
{
    ASSERT_TRUE(storeLogin("13800138001", "chenlu2024"));
    const QString chenluToken = kit::storedAccessToken();
    // The earlier user has a nickname stored; it must be gone after the new registration.
    defaults().setObject(kit::keys::kNickName, QStringLiteral("陈露"));
    // Signed in, but started as if from the start screen.
    defaults().removeObjectForKey(kit::keys::kMyName);
    // The new registration's token reply is held back 4 s, so any answers sent early would be sent
    // with the earlier token.
    ASSERT_TRUE(sandbox().setFault(kToken, {{"delay_ms", 4000}, {"times", 1}}));

    const int tokensBefore = sent(kToken);
    const int answersBefore = sent(kPerfect);
    registerFromTheStartScreen(newPhone());
    // Registering clears the earlier user's token and nickname right away, before the new token
    // arrives.
    EXPECT_FALSE(defaults().hasKey(kit::keys::kAccessToken)) << "the earlier user is signed out at once";
    EXPECT_FALSE(defaults().hasKey(kit::keys::kNickName));
    answer(QStringLiteral("女"));
    answer(QStringLiteral("37-39岁"));
    answer(QStringLiteral("学生"));
    // All three answers were given while the token was still delayed, and nothing has been sent
    // yet.
    EXPECT_EQ(sent(kPerfect), answersBefore) << "nothing goes before this registration's token";

    ASSERT_TRUE(waitForSent(kPerfect, answersBefore + 1));
    EXPECT_GT(sent(kToken), tokensBefore);
    EXPECT_GT(lastIndexOf(kPerfect), lastIndexOf(kToken));
    EXPECT_NE(kit::storedAccessToken(), chenluToken);
    EXPECT_NE(defaults().stringForKey(kit::keys::kNickName), QStringLiteral("陈露"))
        << "nothing of hers is kept";
    EXPECT_FALSE(defaults().hasKey(kit::keys::kAvatar)) << "the new user has none; hers is gone";

    // The earlier user's server profile keeps its own values; the new answers went only to the new
    // account.
    const QVariantMap hers = profileOf(chenluToken);
    EXPECT_EQ(hers.value("sex").toString(), "W");
    EXPECT_EQ(hers.value("age_block").toString(), "22between24");
    EXPECT_EQ(hers.value("identity").toString(), "1");
    const QVariantMap mine = profileOf(kit::storedAccessToken());
    EXPECT_EQ(mine.value("age_block").toString(), "37between40");
}

TEST_F(RegistrationTest, AFailedAutomaticLoginStillShowsTheQuestionnaireAndSendsNoAnswers)
{
    // The automatic login's token fetch fails once with a 500.
    ASSERT_TRUE(sandbox().setFault(kToken, {{"status", 500}, {"times", 1}}));
    const int tokensBefore = sent(kToken);
    const int answersBefore = sent(kPerfect);
    registerFromTheStartScreen(newPhone());
    ASSERT_TRUE(
        waitFor([&] { return sent(kToken) > tokensBefore && !account::LoginExchange::isInFlight(); }, 15000));
    advance(0);
    EXPECT_TRUE(toastTexts().filter(QStringLiteral("网络连接失败")).isEmpty())
        << "a failed request says nothing";
    answer(QStringLiteral("男"));
    answer(QStringLiteral("18岁以下"));
    answer(QStringLiteral("其他"));

    EXPECT_NE(qobject_cast<app::KQTabBarViewController *>(appWindow()->rootViewController()), nullptr);
    // The home tab read the new-user mark ("YES") and opened the new user's guide.
    EXPECT_FALSE(defaults().hasKey(kit::keys::kIsNewUser));
    EXPECT_NE(qobject_cast<tasks::NewUserHomeVc *>(top()), nullptr);
    EXPECT_FALSE(kit::KQUser::share()->isLogin());
    EXPECT_EQ(sent(kPerfect), answersBefore);
    // Nothing for the profile path is waiting in the download manager either, so the answers are
    // not sent later on.
    for (const net::HttpRequestInfo &request : kit::DownLoadTools::share()->manager()->requests())
        EXPECT_FALSE(request.url.path().contains(kPerfect));
}

// The automatic login tells a refusal and a token reply without a token, and the questionnaire comes all the
// same, nobody signed in.
TEST_F(RegistrationTest, TheAutomaticLoginTellsARefusalOrAMissingToken)
{
    struct Case
    {
        const char *name;
        QString path;
        QString body;
        QString toast;
    };
    // A refused login and a token reply without a token; each must show its own toast and still
    // leave the questionnaire on screen.
    const Case cases[] = {
        {"login refused", "/site/login", R"({"status":false,"errMessage":"账号已冻结"})", "账号已冻结"},
        {"no access token", kToken, R"({"username":"x","nick_name":"x"})", "用户token缺失"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        ASSERT_TRUE(sandbox().setFault(c.path, {{"body", c.body}, {"times", 1}}));
        auto *regist = new account::RegistVC;
        show(regist);
        const QString phone = newPhone();
        typeInto(regist->view(), "telTextfield", phone);
        tapNamed(regist->view(), "verifyBtn");
        ASSERT_TRUE(waitForToast(QStringLiteral("验证码发送成功请查收")));
        typeInto(regist->view(), "verifyTextField", sandbox().lastSmsCode(phone));
        typeInto(regist->view(), "passWordTextField", "secret1");
        // Held as a `QPointer`, so the test can check that the stack survived before reading it.
        const QPointer<ui::NavigationController> navigation = regist->navigationController();
        tapNamed(regist->view(), "registBtn");
        ASSERT_TRUE(waitForToast(c.toast)) << lastToast().toStdString();
        settle();
        ASSERT_TRUE(navigation);
        EXPECT_NE(qobject_cast<account::SexVC *>(navigation->topViewController()), nullptr);
        // The questionnaire replaced the registration as the only screen, and no token was stored.
        EXPECT_EQ(navigation->viewControllers().size(), 1);
        EXPECT_FALSE(kit::KQUser::share()->isLogin());
        EXPECT_FALSE(defaults().hasKey(kit::keys::kAccessToken));
    }
}

// Where a questionnaire page puts a text: its centre's distance from the middle of the window, its top and
// its height.
struct Placed
{
    qreal offset;
    qreal top;
    qreal height;
};

// Each label and button of the page with text, by its text, as placed in the window.
QMap<QString, Placed> pageLayout(ui::ViewController *page, QWidget *window)
{
    QMap<QString, Placed> placed;
    QList<QWidget *> shown;
    for (ui::Label *label : visibleViews<ui::Label>(page->view()))
        shown << label;
    for (ui::Button *button : visibleViews<ui::Button>(page->view()))
        shown << button;
    for (QWidget *view : std::as_const(shown)) {
        const QRectF frame(view->mapTo(window, QPoint(0, 0)), view->size());
        if (visibleText(view).isEmpty())
            continue;
        EXPECT_TRUE(QRectF(window->rect()).contains(frame))
            << visibleText(view).toStdString() << " leaves the window";
        placed.insert(visibleText(view),
                      {frame.center().x() - window->width() / 2.0, frame.top(), frame.height()});
    }
    return placed;
}

TEST_F(RegistrationTest, TheQuestionnairePagesLookTheSameOnBothScreenSizes)
{
    // Builds the three pages at the current size and returns their layouts in order: sex, age,
    // identity.
    const auto pages = [this] {
        QList<QMap<QString, Placed>> layouts;
        window(); // at the size of this round, before any page reads it
        const std::pair<std::function<ui::ViewController *()>, QString> shown[] = {
            {[] { return new account::SexVC; }, "questionnaire_sex"},
            {[] { return new account::BirthTimeVC; }, "questionnaire_age"},
            {[] { return new account::JobVC; }, "questionnaire_identity"}};
        for (const auto &[make, name] : shown) {
            ui::ViewController *page = make();
            show(page);
            layouts << pageLayout(page, &window());
            screenshot(name);
        }
        return layouts;
    };
    const QList<QMap<QString, Placed>> large = pages();
    setScreenSize(QSizeF(320, 568));
    const QList<QMap<QString, Placed>> small = pages();
    ASSERT_EQ(large.size(), 3);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_GE(large[page].size(), 3) << "a question and its answers";
        // Both sizes must show the same texts on each page; only the positions are compared below.
        EXPECT_EQ(large[page].keys(), small[page].keys());
        for (auto text = large[page].cbegin(); text != large[page].cend(); ++text) {
            SCOPED_TRACE(text.key().toStdString());
            // A text missing on the small size gets offset 1000, so the offset check fails for it.
            const Placed other = small[page].value(text.key(), {1000, 0, 0});
            // Centred the same way (half a point apart on the odd width), at the same height.
            EXPECT_LE(qAbs(text->offset - other.offset), 0.5);
            EXPECT_EQ(text->top, other.top);
            EXPECT_EQ(text->height, other.height);
        }
    }
}

TEST_F(RegistrationTest, TheIdentityPageShowsTheShippedListTwoToARow)
{
    // The shipped identity list must have five entries, each with a "titlekey" used as its button
    // title.
    const QVariantList identities = account::JobVC::userIdentityList();
    ASSERT_EQ(identities.size(), 5);
    auto *job = new account::JobVC;
    show(job);
    const QList<ui::Button *> buttons = visibleViews<ui::Button>(job->view());
    ASSERT_EQ(buttons.size(), 5);
    const qreal width = window().width();
    for (ui::Button *button : buttons) {
        SCOPED_TRACE(button->tag());
        // The button's tag is its index in the list, and that index places it in the grid.
        const int index = button->tag();
        EXPECT_EQ(button->currentTitle(), identities[index].toMap().value("titlekey").toString());
        // Even indices form the left column, starting 110 left of centre; odd ones start 10 right
        // of it. Index 3 on a 375 window: x = 187.5 + 10 = 197.5.
        EXPECT_DOUBLE_EQ(button->frame().x(), index % 2 == 0 ? width / 2 - 110 : width / 2 + 10);
        // Rows begin at 110 and are 60 apart, two buttons to a row. Index 3 is in row 1, so y =
        // 170; index 4 is in row 2, so y = 230.
        EXPECT_DOUBLE_EQ(button->frame().y(), 50 + 40 + 20 + (index / 2) * 60);
    }
}

} // namespace
} // namespace velunto::testing::registration_test
