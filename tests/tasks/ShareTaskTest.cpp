/*
 * Drives the share-task detail screen end to end on the test harness. Each test pushes a
 * ShareTaskDetailVC over a plain base screen and waits for its web page and mask to settle. It
 * then taps the share button and one of the sheet's buttons, and checks the clipboard, ShareKit's
 * last content, the sandbox's log of "/Task/Share" requests and which screen is on top. The
 * helpers are used in that order, because share() needs a screen whose push has already finished.
 * Sandbox faults set per case decide how a report is answered, and a parameterized subclass
 * repeats the page and sheet at two screen sizes for screenshots.
 */
#include "platform/services/ShareKit.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/web/WebView.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "tasks/ShareTaskDetailVC.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>

namespace velunto::testing {
namespace {

using services::ShareKit;
using tasks::ShareTaskDetailVC;

// One millisecond past the transition's duration, so a push or pop has fully finished when advance
// returns.
constexpr int kShareTaskTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;
// Upper bound in ms for waits on page loads and replies; waitFor gives false once it passes.
constexpr int kShareTaskReplyWait = 15000;
// The demo user's share step of "注册「悦读」App 领新人礼包", not done yet.
const QString kShareStep = QStringLiteral("10013");

class ShareTaskTest : public ScreenTest
{
protected:
    // A null url, the default, points at the sandbox's share page, and isNull keeps a caller's own
    // string as given (APageThatFailsStillShares passes an ftp url). The screen is returned only
    // after time has advanced past its animated push.
    ShareTaskDetailVC *openShare(bool netWOrk, const QString &title = QStringLiteral("悦读新人礼包"),
                                 const QString &image = {}, const QString &url = {})
    {
        // The push at the end goes through this screen's navigationController(), so the screen is
        // shown before it.
        auto *below = new kit::KQBaseViewContrller;
        below->setTitle(QStringLiteral("任务详情"));
        show(below);
        auto *share = new ShareTaskDetailVC;
        share->urlString = url.isNull() ? sandbox().apiBase() + "/pages/share/1001" : url;
        share->stepId = kShareStep;
        share->taskTitle = title;
        share->taskDesc = QStringLiteral("注册就送7天会员，快来一起读书吧");
        share->shareImageUrl = image;
        // Passed as given; the first test's trace labels read true as a step still open for a
        // report and false as one already handed in.
        share->netWOrk = netWOrk;
        share->setIsSHowBack(true);
        below->navigationController()->pushViewController(share, true);
        advance(kShareTaskTransitionMs);
        return share;
    }
    // Waits until the page has loaded (or failed) and the mask is gone.
    bool pageSettled(ShareTaskDetailVC *share)
    {
        // Two waits in turn, each with its own kShareTaskReplyWait: the web view stops loading (or
        // there is none), then the view named "maskView" is gone. && skips the second wait when
        // the first fails.
        return waitFor([share] { return !share->webView() || !share->webView()->isLoading(); },
                       kShareTaskReplyWait) &&
               waitFor([this] { return !findView<QWidget>(&window(), "maskView"); }, kShareTaskReplyWait);
    }
    // Null when no action sheet named "shareSheet" is on the window.
    ui::ActionSheet *sheet() { return findView<ui::ActionSheet>(&window(), "shareSheet"); }
    // Taps "分享" and the sheet's button `choice`.
    void share(ShareTaskDetailVC *screen, const QString &choice)
    {
        tap(screen->shareButton());
        advance(400);
        ui::ActionSheet *shown = sheet();
        // An ASSERT here only returns from this helper, so the calling test carries on and fails
        // later on its own checks.
        ASSERT_TRUE(shown);
        QWidget *button = findByText(shown, choice);
        ASSERT_TRUE(button) << choice.toStdString();
        tap(button);
        advance(400);
    }
    ui::ViewController *top()
    {
        // Null unless the root is a navigation controller, so comparisons with a screen fail
        // instead of crashing.
        auto *navigation = qobject_cast<ui::NavigationController *>(window().rootViewController());
        return navigation ? navigation->topViewController() : nullptr;
    }
    bool shows(const QString &text) { return findByText(&window(), text) != nullptr; }
    // Counts every request the sandbox has logged for "/Task/Share" in this test, repeats by the
    // transport included.
    int reports() { return int(sandbox().requests("/Task/Share").size()); }
};

// A made share is reported only for a step not handed in; a cancelled one never.
TEST_F(ShareTaskTest, OnlyAMadeShareOfAnOpenStepIsReported)
{
    struct Case
    {
        QString choice;
        bool netWOrk;
        bool reported;
    };
    // Only "QQ" with netWOrk true should report. "微信" with false still copies the text but sends
    // nothing, and "取消" sends nothing either way. A case that does not report leaves its screen on
    // top, so the next case pushes over it.
    const QList<Case> cases{
        {"微信", false, false}, {"取消", true, false}, {"取消", false, false}, {"QQ", true, true}};
    ASSERT_TRUE(storeLogin());
    // Running total of expected reports, compared with the cumulative log after each case; after
    // the four cases it is 1.
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice.toStdString() + (c.netWOrk ? " reported step" : " handed-in step"));
        ShareTaskDetailVC *screen = openShare(c.netWOrk);
        ASSERT_TRUE(pageSettled(screen));
        // Cleared so the check below sees only text put there by this share.
        QGuiApplication::clipboard()->clear();
        share(screen, c.choice);
        if (c.choice != QStringLiteral("取消")) {
            // Title, description and url, each on its own line.
            EXPECT_EQ(QGuiApplication::clipboard()->text(),
                      "悦读新人礼包\n注册就送7天会员，快来一起读书吧\n" + screen->urlString);
        }
        if (c.reported) {
            ASSERT_TRUE(waitFor([this] { return shows("分享成功"); }, kShareTaskReplyWait));
            // Fields of the newest logged report.
            const QJsonObject fields = sandbox().requests("/Task/Share").last().value("fields").toObject();
            EXPECT_EQ(fields.value("stepId").toString(), kShareStep);
            EXPECT_EQ(fields.value("shareStatus").toString(), "Y");
            EXPECT_FALSE(fields.value("access_token").toString().isEmpty());
            advance(kShareTaskTransitionMs);
            EXPECT_NE(top(), screen) << "an accepted report goes back at once";
            ++sent;
        } else {
            // Lets queued work run, so a report or pop that should not happen has a chance to show
            // before the checks.
            processEvents();
            EXPECT_EQ(top(), screen);
        }
        EXPECT_EQ(reports(), sent);
    }
    // After all the cases, the content last handed to ShareKit offers these four channels in this
    // order.
    const QStringList offered = ShareKit::shared().lastContent().channels;
    EXPECT_EQ(offered, QStringList({"qq", "qzone", "wxsession", "wxtimeline"}));
}

// The answers to a report; after a failure the user may share again, which reports again.
TEST_F(ShareTaskTest, TheReportsAnswersAreShownAndTheScreenStays)
{
    struct Case
    {
        const char *name;
        QJsonObject fault;
        const char *toast;
    };
    // Two refusals, with and without errMessage, a non-JSON 500 and a dropped connection. "times"
    // 2 on the drop lets the transport's second try fail as well.
    const QList<Case> cases{
        {"refused",
         {{"body", R"({"status":false,"errMessage":"今日分享次数已用完"})"}},
         "今日分享次数已用完"},
        {"refused without a reason", {{"body", R"({"status":false})"}}, "服务器数据出错"},
        {"not JSON", {{"status", 500}, {"body", "empty"}}, "服务器数据出错"},
        {"dropped", {{"drop", true}, {"times", 2}}, "网络连接失败"},
    };
    ASSERT_TRUE(storeLogin());
    ShareTaskDetailVC *screen = openShare(true);
    ASSERT_TRUE(pageSettled(screen));
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject fault = c.fault;
        // A fault without a count applies to this case's single report only.
        if (!fault.contains("times"))
            fault.insert("times", 1);
        ASSERT_TRUE(sandbox().setFault("/Task/Share", fault));
        share(screen, "朋友圈");
        ASSERT_TRUE(waitFor([&] { return shows(c.toast); }, kShareTaskReplyWait));
        // A dropped connection is tried once more by the transport.
        EXPECT_GT(reports(), sent);
        sent = reports();
        EXPECT_EQ(top(), screen);
        // The screen stays and is shared from again by the next case, 3 s later.
        advance(3000);
    }
}

// The share carries "usericon" until the share picture has come, and is titled "Velunto" without a title.
TEST_F(ShareTaskTest, PictureAndTitleFallBack)
{
    ASSERT_TRUE(storeLogin());
    // The fallback picture at scale 2, compared against ShareKit's content below.
    const QImage usericon = ui::Image::named("usericon").toImage(2);
    // QString() for both gives an empty navigation title and no picture to download.
    ShareTaskDetailVC *screen = openShare(false, QString(), QString());
    EXPECT_EQ(screen->nvTitleLabel()->text(), "");
    share(screen, "取消");
    EXPECT_EQ(ShareKit::shared().lastContent().title, "Velunto");
    EXPECT_EQ(ShareKit::shared().lastContent().image, usericon);

    screen = openShare(false, "周末市集", sandbox().cdnBase() + "/seed_banner_2.jpg");
    EXPECT_EQ(screen->nvTitleLabel()->text(), "周末市集");
    // With a cdn picture, the share image moves away from usericon once it has loaded, and sharing
    // waits for that.
    ASSERT_TRUE(
        waitFor([screen, &usericon] { return screen->shareImage() != usericon; }, kShareTaskReplyWait));
    ASSERT_TRUE(pageSettled(screen));
    share(screen, "取消");
    EXPECT_EQ(ShareKit::shared().lastContent().title, "周末市集");
    EXPECT_NE(ShareKit::shared().lastContent().image, usericon);
}

// A page that cannot load is told, and the share button still works.
TEST_F(ShareTaskTest, APageThatFailsStillShares)
{
    ASSERT_TRUE(storeLogin());
    // The ftp url cannot load, which shows "页面加载失败"; sharing to "QQ空间" still logs one report.
    ShareTaskDetailVC *screen = openShare(true, "悦读新人礼包", {}, "ftp://127.0.0.1/x");
    ASSERT_TRUE(waitFor([this] { return shows("页面加载失败"); }));
    ASSERT_TRUE(pageSettled(screen));
    share(screen, "QQ空间");
    ASSERT_TRUE(waitFor([this] { return reports() == 1; }, kShareTaskReplyWait));
}

class ShareTaskScreenshotTest : public ShareTaskTest, public ::testing::WithParamInterface<QSizeF>
{
};

TEST_P(ShareTaskScreenshotTest, PageAndSheet)
{
    setScreenSize(GetParam());
    ASSERT_TRUE(storeLogin());
    ShareTaskDetailVC *screen = openShare(true, "悦读新人礼包", sandbox().cdnBase() + "/seed_task_1001.png");
    ASSERT_TRUE(pageSettled(screen));
    ASSERT_TRUE(settlePictures());
    screenshot("share_page");
    tap(screen->shareButton());
    advance(400);
    ASSERT_TRUE(sheet());
    screenshot("share_sheet");
}

// Test names come from the width: 375 gives "375x667" and any other width gives "320x568".
INSTANTIATE_TEST_SUITE_P(Sizes, ShareTaskScreenshotTest,
                         ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)),
                         [](const ::testing::TestParamInfo<QSizeF> &size) {
                             return size.param.width() == 375 ? "375x667" : "320x568";
                         });

} // namespace
} // namespace velunto::testing
