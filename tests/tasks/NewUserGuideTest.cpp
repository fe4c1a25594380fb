/*
 * Exercises the new-user guide: a home tab that pushes a guide screen with a pulsing marker when a
 * stored new-user flag is set, and the guided task screen that the guide leads to. `openGuide`
 * sets the flag and shows a fresh home each time, so every call yields a new guide.
 * `openGuidedTask` shows the task screen on its own and waits until its detail request has been
 * recorded and has finished. `detailReply` builds canned replies whose step states, installed as
 * sandbox faults, drive the start button, sheet title, dot and step guidance image. Tests cover
 * tap-band edges, pulse scales, request fields with and without a login, refused replies, hint
 * removal on scroll and screenshots at three sizes.
 */
#include "kit/screens/KQNavigationController.h"
#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/web/WebView.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "tasks/GuidePulse.h"
#include "tasks/HomeNewVc.h"
#include "tasks/NewUserHomeVc.h"
#include "tasks/NewUserTaskDetailVC.h"
#include "tasks/TaskActionSheetView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace velunto::tasks {
namespace {

using testing::waitFor;

const QString kDetailPath = QStringLiteral("/Task/taskDetail");
constexpr int kNewUserGuideTransitionMs = ui::ViewControllerTransition::kDurationMs + 20;
constexpr int kReplyWait = 15000;

foundation::UserDefaults &newUserGuideDefaults()
{
    return foundation::UserDefaults::standard();
}

// A detail reply for the guided task whose steps stand in `states` ("pass", "wait", "" ...).
QString detailReply(const QStringList &states)
{
    QJsonArray steps;
    int n = 0;
    for (const QString &state : states) {
        ++n;
        // Step ids run from 10111 upward and the descriptions are numbered from 1. Only the status
        // differs between steps.
        steps.append(QJsonObject{{"id", 10110 + n},
                                 {"action", "open_url_web_reg"},
                                 {"action_desc", QStringLiteral("第%1步：阅读新手指南").arg(n)},
                                 {"step_data", "http://127.0.0.1:1/guide"},
                                 {"user_step_status", state}});
    }
    const QJsonObject reply{
        {"status", true},
        {"data", QJsonObject{{"taskInfo", QJsonObject{{"id", 1011}, {"title", "新手任务：了解如何做任务"}}},
                             {"stepInfo", steps}}}};
    // Compact output gives the whole reply as one string for a fault body.
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

class NewUserGuideTest : public testing::ScreenTest
{
protected:
    ui::NavigationController *navigation()
    {
        return qobject_cast<ui::NavigationController *>(window().rootViewController());
    }
    ui::ViewController *top() { return navigation()->topViewController(); }

    // The home tab of a new user, with the guide pushed over it.
    NewUserHomeVc *openGuide()
    {
        // The flag is set again before every home because showing a guide removes it (checked in
        // the first test).
        newUserGuideDefaults().setObject(kit::keys::kIsNewUser, "YES");
        home = new HomeNewVc;
        show(home);
        // Null when the home did not push a guide.
        return qobject_cast<NewUserHomeVc *>(top());
    }

    // The guided task on its own, waiting for its first reply.
    NewUserTaskDetailVC *openGuidedTask()
    {
        const qsizetype before = sandbox().requests(kDetailPath).size();
        auto *task = new NewUserTaskDetailVC;
        task->setTaskId("1011");
        task->setIsSHowBack(true);
        show(task);
        // Both conditions are needed: checking only for no pending operation could pass before the
        // request has even started.
        EXPECT_TRUE(waitFor(
            [&] {
                return sandbox().requests(kDetailPath).size() > before &&
                       !task->hasOperationWithUrl(kDetailPath);
            },
            kReplyWait));
        // Delivers queued events so that UI updates from the reply have been applied.
        testing::processEvents();
        return task;
    }

    TaskActionSheetView *tapStart(NewUserTaskDetailVC *task)
    {
        testing::tap(task->bottomBtn());
        // Waits for the slide-in before looking up the sheet; the lookup gives null if no sheet
        // appeared.
        advance(TaskActionSheetView::kSlideMs);
        return testing::findView<TaskActionSheetView>(&window(), "TaskActionSheetView");
    }

    QPointer<HomeNewVc> home;
};

TEST_F(NewUserGuideTest, ANewUserIsGuidedOnceAndNotAtTheNextLaunch)
{
    NewUserHomeVc *guide = openGuide();
    ASSERT_TRUE(guide);
    // Showing the guide consumes the flag, so the next launch is not guided.
    EXPECT_FALSE(newUserGuideDefaults().hasKey(kit::keys::kIsNewUser));
    EXPECT_TRUE(guide->nvView()->isViewHidden());
    EXPECT_FALSE(guide->guideImageView()->image().isNull());
    EXPECT_TRUE(guide->timer()->isRunning());

    // A second home, created without the flag, stays on top itself and pushes no guide.
    auto *next = new HomeNewVc;
    show(next);
    EXPECT_EQ(top(), next);
}

TEST_F(NewUserGuideTest, OnlyATapOnTheMarkedRowOpensTheGuidedTaskInTheGuidesPlace)
{
    // 375 x 667 with a 20-point status band: the band runs from y 194 to y 278.
    NewUserHomeVc *guide = openGuide();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->tapImageView()->frame(), QRectF(265, 211, 50, 50));
    const struct
    {
        qreal y;
        bool opens;
    } cases[] = {{193.9, false}, {194, true}, {277.9, true}, {278, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.y);
        // A fresh guide per case, because a tap that opens the task replaces the guide.
        guide = openGuide();
        ASSERT_TRUE(guide);
        guide->tapLoop(QPointF(100, c.y));
        advance(kNewUserGuideTransitionMs);
        if (c.opens) {
            auto *task = qobject_cast<NewUserTaskDetailVC *>(top());
            ASSERT_TRUE(task);
            // The stack is home then task, so the guide was replaced rather than covered.
            EXPECT_EQ(navigation()->viewControllers(), (QList<ui::ViewController *>{home, task}));
            EXPECT_EQ(task->taskId(), "1011");
            EXPECT_TRUE(task->taskWebUrl().endsWith("/Task/Step/id/1011"));
            EXPECT_TRUE(task->isSHowBack());
        } else {
            EXPECT_EQ(top(), guide);
            // A miss leaves the guide on top and shows its hint text.
            EXPECT_TRUE(testing::findByText(&window(), "请点击提示任务"));
        }
    }

    // A real tap on the row, then back: the home tab, not the guide.
    guide = openGuide();
    ASSERT_TRUE(guide);
    // y 236 lies inside the band, given in the guide image view's own coordinates.
    testing::tapAt(guide->guideImageView(), QPoint(100, 236));
    advance(kNewUserGuideTransitionMs);
    ASSERT_TRUE(qobject_cast<NewUserTaskDetailVC *>(top()));
    testing::tap(qobject_cast<NewUserTaskDetailVC *>(top())->nvLeftBackBtn());
    advance(kNewUserGuideTransitionMs);
    // Back lands on the home tab because the guide is no longer in the stack.
    EXPECT_EQ(top(), home);
}

TEST_F(NewUserGuideTest, TheMarkerPulsesBetweenHalfAndFullSize)
{
    NewUserHomeVc *guide = openGuide();
    ASSERT_TRUE(guide);
    const QPointF centre = guide->tapImageView()->frame().center();
    // As in a process just launched, the first pulse shrinks the marker and the next grows it back.
    QList<qreal> scales;
    // Pulses start at 0.8, 1.6 and 2.4 s and take 0.7 s each.
    advance(GuidePulse::kAnimationMs + 20);
    for (int i = 0; i < 3; ++i) {
        advance(GuidePulse::kIntervalMs);
        scales << guide->timer()->scale();
        // The marker scales about its centre, so the centre stays fixed and the width is 50 times
        // the current scale.
        EXPECT_EQ(guide->tapImageView()->frame().center(), centre);
        EXPECT_DOUBLE_EQ(guide->tapImageView()->width(), 50 * scales.last());
    }
    // Scale samples alternate 0.5, 1.0, 0.5 across three successive intervals.
    EXPECT_EQ(scales, (QList<qreal>{0.5, 1.0, 0.5}));

    // Hidden, it stops pulsing.
    navigation()->pushViewController(new NewUserHomeVc, false);
    advance(kNewUserGuideTransitionMs);
    EXPECT_FALSE(guide->timer()->isRunning());
}

TEST_F(NewUserGuideTest, TheGuidedTaskAsksWithTheIdAndAnyStoredToken)
{
    NewUserTaskDetailVC *task = openGuidedTask();
    QJsonObject fields = sandbox().requests(kDetailPath).last().value("fields").toObject();
    // Without a login, only the id is sent; QJsonObject keys come back sorted, which fixes the
    // list order.
    EXPECT_EQ(fields.keys(), QStringList({"id"}));
    EXPECT_EQ(fields.value("id").toString(), "1011");
    EXPECT_EQ(task->stepModels().size(), 3);
    EXPECT_EQ(task->bottomBtn()->currentTitle(), "开始任务");

    ASSERT_TRUE(storeLogin());
    task = openGuidedTask();
    fields = sandbox().requests(kDetailPath).last().value("fields").toObject();
    // With a stored login, the access token joins the id.
    EXPECT_EQ(fields.keys(), QStringList({"access_token", "id"}));
    EXPECT_EQ(task->bottomBtn()->fillColor(), QColor(186, 186, 186));
}

TEST_F(NewUserGuideTest, ARefusedOrUnreadableReplyCannotStart)
{
    for (const QString &body :
         {QStringLiteral(R"({"status":false,"msg":"任务不存在"})"), QStringLiteral("[]")}) {
        SCOPED_TRACE(body.toStdString());
        // This fault has no `times`, so it answers every detail request in this iteration until
        // the next body replaces it.
        sandbox().setFault(kDetailPath, {{"body", body}});
        NewUserTaskDetailVC *task = openGuidedTask();
        // A refused status and a JSON array both end in the same disabled start button.
        EXPECT_EQ(task->bottomBtn()->currentTitle(), "无法进行任务");
        EXPECT_EQ(task->bottomBtn()->backgroundColor(), QColor(170, 170, 170));
        EXPECT_EQ(task->bottomBtn()->currentTitleColor(), QColor(Qt::white));
    }
}

TEST_F(NewUserGuideTest, TheHintGoesAtTheFirstStartAndTheDotAndGuidanceFollowTheSteps)
{
    const struct
    {
        QStringList states; // empty: the sandbox's own reply (a guest: nothing done)
        QString sheetTitle;
        bool dotShown;
        QString guidance;
    } cases[] = {
        {{}, "请进行第1步", true, "task_btn_step"},
        {{"wait", "wait"}, "您已完成所有步骤\n请耐心等待审核", true, "task_end_step"},
        {{"pass", "pass", "pass"}, "您已完该任务", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sheetTitle.toStdString());
        // An empty state list keeps the sandbox's own reply. Faults are cleared at the end of each
        // iteration, so the next case starts clean.
        if (!c.states.isEmpty())
            sandbox().setFault(kDetailPath, {{"body", detailReply(c.states)}});
        NewUserTaskDetailVC *task = openGuidedTask();
        ASSERT_TRUE(task->bodyIndcatorView());
        // The dot stays hidden until the task has been started.
        EXPECT_TRUE(task->tapImageView()->isViewHidden());

        TaskActionSheetView *sheet = tapStart(task);
        ASSERT_TRUE(sheet);
        // The first start removes the body hint indicator.
        EXPECT_FALSE(task->bodyIndcatorView());
        EXPECT_EQ(sheet->topTitle(), c.sheetTitle);
        EXPECT_EQ(!task->tapImageView()->isViewHidden(), c.dotShown);
        EXPECT_EQ(task->stepIndicatorView() != nullptr, !c.guidance.isEmpty());
        if (task->stepIndicatorView()) {
            EXPECT_EQ(task->stepIndicatorView()->parentWidget(), sheet);
            // The guidance image is placed inside the sheet, with its bottom 250 points above the
            // window's bottom.
            EXPECT_EQ(task->stepIndicatorView()->frame().bottom(), window().height() - 250);
            EXPECT_EQ(task->stepIndicatorView()->image().toImage(1), ui::Image::named(c.guidance).toImage(1));
        }
        sheet->disMiss();
        // Dismissing the sheet removes the guidance at once, before the slide-out has finished.
        EXPECT_FALSE(task->stepIndicatorView());
        advance(TaskActionSheetView::kSlideMs);
        sandbox().clearFaults();
    }
}

TEST_F(NewUserGuideTest, TheFirstScrollOfTheStepPageTakesTheHintAway)
{
    NewUserTaskDetailVC *task = openGuidedTask();
    ui::WebView *page = task->webView();
    ASSERT_TRUE(waitFor([&] { return page->hasDocument() && !page->isLoading(); }, kReplyWait));
    ASSERT_TRUE(task->bodyIndcatorView());
    bool gone = false;
    // Up to five scrolls, each given 3 s, because a single scroll is not relied on to remove the
    // hint.
    for (int attempt = 0; attempt < 5 && !gone; ++attempt) {
        page->evaluateJavaScript(QStringLiteral("window.scrollTo(0, 120)"), task);
        gone = waitFor([&] { return !task->bodyIndcatorView(); }, 3000);
    }
    EXPECT_TRUE(gone);
    // Nothing of the task is done yet: the dot shows.
    EXPECT_FALSE(task->tapImageView()->isViewHidden());
}

TEST_F(NewUserGuideTest, Screenshots)
{
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568), QSizeF(320, 480)}) {
        setScreenSize(size);
        NewUserHomeVc *guide = openGuide();
        ASSERT_TRUE(guide);
        screenshot("guide");
        // A tap at the band's centre opens the guided task at every screen size.
        guide->tapLoop(NewUserHomeVc::bandRect().center());
        advance(kNewUserGuideTransitionMs);
        auto *task = qobject_cast<NewUserTaskDetailVC *>(top());
        ASSERT_TRUE(task);
        // The wait's result is not asserted, so screenshots are taken even if the reply is late.
        waitFor([&] { return task->stepModels().size() == 3 && !task->hasOperationWithUrl(kDetailPath); },
                kReplyWait);
        testing::processEvents();
        screenshot("guided_task");
        ASSERT_TRUE(tapStart(task));
        screenshot("guided_task_sheet");
    }
}

} // namespace
} // namespace velunto::tasks
