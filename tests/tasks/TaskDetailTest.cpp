#include "account/LoginVC.h"
#include "kit/browsing/KQWebViewVC.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/HeaderRereshView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "tasks/PassReportDetailVc.h"
#include "tasks/PostReportNewVC.h"
#include "tasks/ShareTaskDetailVC.h"
#include "tasks/TaskActionSheetView.h"
#include "tasks/TaskDetailBtmBtn.h"
#include "tasks/TaskDetailVC.h"

#include <QHash>
#include <QJsonDocument>
#include <QPointer>

namespace velunto::tasks::task_detail_test {
namespace {

using testing::findByText;
using testing::findView;
using testing::processEvents;
using testing::SandboxProcess;
using testing::tap;
using testing::typeText;
using testing::waitFor;

const QString kPhone = QStringLiteral("13900000001");
const QString kPassword = QStringLiteral("steps2024");
constexpr int kReplyWait = 15000;

// A sandbox seeded with tasks whose steps stand in the states the tests need (for the user kPhone).
SandboxProcess *g_stepsSandbox = nullptr;

// Stops the fixture sandbox after the last test.
class StepsSandboxEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete g_stepsSandbox;
        g_stepsSandbox = nullptr;
    }
};

SandboxProcess &stepsSandbox()
{
    if (!g_stepsSandbox) {
        g_stepsSandbox = new SandboxProcess(
            {QStringLiteral("--seed"), QStringLiteral(VELUNTO_SOURCE_DIR "/tests/tasks/fixtures/steps")});
        ::testing::AddGlobalTestEnvironment(new StepsSandboxEnvironment);
    }
    return *g_stepsSandbox;
}

class TaskDetailTest : public testing::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(stepsSandbox().isReady()) << stepsSandbox().errorText().toStdString();
        stepsSandbox().clearFaults();
        stepsSandbox().markRequests();
        useSandbox(stepsSandbox());
    }

    int detailRequests() { return int(stepsSandbox().requests("/Task/taskDetail").size()); }
    // Requests of `path` since the test began (the fixture sandbox serves every test of the binary).
    int sent(const QString &path)
    {
        if (!m_sentBefore.contains(path))
            return int(stepsSandbox().requests(path).size());
        return int(stepsSandbox().requests(path).size()) - m_sentBefore.value(path);
    }
    void countFromNow(const QStringList &paths)
    {
        for (const QString &path : paths)
            m_sentBefore.insert(path, int(stepsSandbox().requests(path).size()));
    }
    QHash<QString, int> m_sentBefore;

    // Opens the detail of a task record holding only its id and waits for the first reply.
    TaskDetailVC *openTask(qint64 taskId)
    {
        auto *screen = new TaskDetailVC;
        screen->setTaskData({{"id", taskId}});
        screen->setIsSHowBack(true);
        show(screen);
        EXPECT_TRUE(waitFor([screen] { return screen->taskData().contains("title"); }, kReplyWait)) << taskId;
        return screen;
    }

    TaskActionSheetView *shownSheet()
    {
        advance(TaskActionSheetView::kSlideMs);
        return findView<TaskActionSheetView>(&window(), "TaskActionSheetView");
    }

    // Taps the start button and chooses the first step in the sheet.
    void runFirstStep(TaskDetailVC *screen)
    {
        tap(screen->bottomBtn());
        TaskActionSheetView *sheet = shownSheet();
        ASSERT_TRUE(sheet);
        tap(sheet->btmBgView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
        advance(TaskActionSheetView::kSlideMs);
    }

    bool toastShows(const QString &text) { return findByText(&window(), text) != nullptr; }

    ui::ViewController *topScreen()
    {
        auto *navigation = qobject_cast<ui::NavigationController *>(window().rootViewController());
        return navigation ? navigation->topViewController() : nullptr;
    }

    // The addresses handed to the desktop, oldest first.
    QStringList opened()
    {
        QStringList addresses;
        for (const QUrl &url : urlOpener().openedUrls())
            addresses << url.toString();
        return addresses;
    }
};

TEST_F(TaskDetailTest, TheStartButtonTellsHowFarTheUserHasCome)
{
    ASSERT_TRUE(storeLogin(kPhone, kPassword));
    const struct
    {
        qint64 task;
        QString title;
        QColor titleColor;
        double percent;
    } cases[] = {
        {2001, "任务进行中", QColor(48, 48, 48), 0.25}, // (2,0,0)
        {2002, "任务进行中", QColor(48, 48, 48), 0.75}, // (3,3,2)
        {2003, "开始任务", Qt::white, 0},               // (0,3,3)
        {2004, "完成", Qt::white, 0},                   // (3,3)
        {2005, "完成", Qt::white, 0},                   // no steps
    };
    TaskDetailVC *screen = nullptr;
    for (const auto &entry : cases) {
        screen = openTask(entry.task);
        TaskDetailBtmBtn *button = screen->bottomBtn();
        EXPECT_EQ(button->currentTitle(), entry.title) << entry.task;
        EXPECT_EQ(button->currentTitleColor(), entry.titleColor) << entry.task;
        EXPECT_DOUBLE_EQ(button->percent(), entry.percent) << entry.task;
    }
    // Without steps the button opens nothing.
    tap(screen->bottomBtn());
    EXPECT_FALSE(shownSheet());
}

TEST_F(TaskDetailTest, TheSheetSelectsTheNextStepAndTitlesItself)
{
    ASSERT_TRUE(storeLogin(kPhone, kPassword));
    const struct
    {
        qint64 task;
        QString title;
        int selected;
    } cases[] = {
        {2006, "请进行第2步", 1},                       // (3,1,0)
        {2007, "您已完成所有步骤\n请耐心等待审核", -1}, // (3,2)
        {2004, "您已完该任务", -1},                     // (3,3)
    };
    for (const auto &entry : cases) {
        TaskDetailVC *screen = openTask(entry.task);
        tap(screen->bottomBtn());
        TaskActionSheetView *sheet = shownSheet();
        ASSERT_TRUE(sheet) << entry.task;
        EXPECT_EQ(sheet->topTitle(), entry.title);
        EXPECT_EQ(sheet->topTitleLabel()->text(), entry.title);
        EXPECT_EQ(sheet->bodyHeight(), 250);
        const QList<TaskActionSHeetModel> models = sheet->models();
        for (int row = 0; row < models.size(); ++row)
            EXPECT_EQ(models[row].isSelect(), row == entry.selected) << entry.task << " row " << row;
        sheet->disMiss();
        advance(TaskActionSheetView::kSlideMs);
    }
}

TEST_F(TaskDetailTest, TheHeaderShowsTheRewardAndTheApplicants)
{
    const struct
    {
        qint64 task;
        QString money; // empty: hidden
        QString applicants;
    } cases[] = {
        {2010, "￥0.5", "人申请"},        // amount 0.5, point 0, a null count
        {2011, "Velunto币", "100人申请"}, // amount "0.00", point 20
        {2012, "￥1.50", "36人申请"},     // amount "1.50"
    };
    for (const auto &entry : cases) {
        TaskDetailVC *screen = openTask(entry.task);
        EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("状态任务%1").arg(entry.task));
        EXPECT_EQ(screen->applyLabel()->text(), entry.applicants) << entry.task;
        EXPECT_EQ(screen->moneyLabel()->isViewHidden(), entry.money.isEmpty()) << entry.task;
        if (!entry.money.isEmpty()) {
            EXPECT_EQ(screen->moneyLabel()->text(), entry.money);
        }
        if (entry.task == 2010)
            screenshot("reward_below_one_yuan");
    }
}

// A coin reward shows its whole name on one line beside the title, at either width.
TEST_F(TaskDetailTest, TheRewardLabelHoldsItsWholeText)
{
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        SCOPED_TRACE(size.width());
        setScreenSize(size);
        TaskDetailVC *screen = openTask(2011);
        ui::Label *money = screen->moneyLabel();
        ASSERT_EQ(money->text(), "Velunto币");
        EXPECT_EQ(money->displayedLines(), QStringList{"Velunto币"});
        EXPECT_GE(money->width(), money->sizeThatFits(QSizeF()).width());
        // Inside the header, right of the title and the count.
        EXPECT_LE(money->frame().right(), size.width());
        EXPECT_LE(screen->titleLabel()->frame().right(), money->x());
        EXPECT_LE(screen->applyLabel()->frame().right(), money->x());
        EXPECT_GT(screen->titleLabel()->width(), 100);
        screenshot("coin_reward");
    }
}

TEST_F(TaskDetailTest, AddressStepsReportOnlyWhatIsNotDoneAndOpenOnlyWebAddresses)
{
    ASSERT_TRUE(storeLogin(kPhone, kPassword));
    const QString api = stepsSandbox().apiBase();
    countFromNow({"/Task/Openurl"});

    // A rejected step opens its address again without a report.
    runFirstStep(openTask(2021));
    EXPECT_EQ(opened(), QStringList{api + "/pages/register/2021"});
    // An address of another scheme is refused at once: nothing reported, nothing opened.
    urlOpener().clear();
    runFirstStep(openTask(2022));
    EXPECT_TRUE(toastShows("网址无效"));
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(sent("/Task/Openurl"), 0);

    // A step not done is reported first: a refused report opens nothing and leaves it not done.
    stepsSandbox().setFault("/Task/Openurl", {{"body", "{\"status\":false}"}, {"times", 1}});
    TaskDetailVC *screen = openTask(2020);
    const int before = detailRequests();
    runFirstStep(screen);
    ASSERT_TRUE(waitFor([this] { return sent("/Task/Openurl") == 1; }, kReplyWait));
    ASSERT_TRUE(waitFor([&] { return !screen->hasOperationWithUrl("/Task/Openurl"); }, kReplyWait));
    processEvents();
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(topScreen(), screen);
    EXPECT_EQ(detailRequests(), before);
    // An accepted one opens the page once the server has answered, then asks for the task again, which
    // now waits for review.
    stepsSandbox().setFault("/Task/Openurl", {{"hold", true}, {"times", 1}});
    runFirstStep(screen);
    ASSERT_TRUE(waitFor([this] { return sent("/Task/Openurl") == 2; }, kReplyWait));
    processEvents();
    EXPECT_TRUE(opened().isEmpty()) << "opened before the server accepted the step";
    EXPECT_EQ(stepsSandbox().release("/Task/Openurl"), 1);
    ASSERT_TRUE(waitFor([this] { return !opened().isEmpty(); }, kReplyWait));
    EXPECT_EQ(opened(), QStringList{api + "/pages/question/2020"});
    const QJsonObject report = stepsSandbox().requests("/Task/Openurl").last();
    EXPECT_EQ(report.value("fields").toObject().value("stepId").toString(), "20201");
    ASSERT_TRUE(waitFor([&] { return screen->stepModels().value(0).status() == 2; }, kReplyWait));
    EXPECT_EQ(detailRequests(), before + 1);
}

// Where the desktop has no browser (or its browser fails), the address opens in the app's own web page
// screen: a step not done once the server has accepted its report. The page screen shows the loading bar
// until its page has loaded, while the detail below asks for the task again.
TEST_F(TaskDetailTest, WithoutABrowserTheStepPageOpensInTheApp)
{
    ASSERT_TRUE(storeLogin(kPhone, kPassword));
    const QString api = stepsSandbox().apiBase();
    const struct
    {
        qint64 task;
        bool hasBrowser;
        int reports; // of the task's step
    } cases[] = {
        {2032, false, 1}, // not done
        {2021, true, 0},  // rejected, and the desktop's browser fails
    };
    for (const auto &entry : cases) {
        urlOpener().setHasWebHandler(entry.hasBrowser);
        urlOpener().setOpenSucceeds(false);
        const QString path = QStringLiteral("/pages/register/%1").arg(entry.task);
        // The page's document is held back: the page screen is still loading when the detail is answered.
        stepsSandbox().setFault(path, {{"hold", true}, {"times", 1}});
        TaskDetailVC *screen = openTask(entry.task);
        const int before = detailRequests();
        runFirstStep(screen);
        ASSERT_TRUE(waitFor([this] { return qobject_cast<kit::KQWebViewVC *>(topScreen()); }, kReplyWait))
            << entry.task;
        advance(ui::ViewControllerTransition::kDurationMs + 1);
        auto *page = qobject_cast<kit::KQWebViewVC *>(topScreen());
        EXPECT_EQ(page->urlStr(), api + path);
        EXPECT_TRUE(page->isSHowBack());
        EXPECT_FALSE(toastShows("网址无效")) << entry.task;
        const QString stepId = QStringLiteral("%1").arg(entry.task * 10 + 1);
        const auto reports = [&stepId] {
            int count = 0;
            for (const QJsonObject &report : stepsSandbox().requests("/Task/Openurl"))
                count += report.value("fields").toObject().value("stepId").toString() == stepId;
            return count;
        };
        EXPECT_EQ(reports(), entry.reports) << entry.task;
        if (entry.reports > 0) {
            ASSERT_TRUE(waitFor([&] { return screen->stepModels().value(0).status() == 2; }, kReplyWait));
            EXPECT_EQ(detailRequests(), before + 1);
        }
        ASSERT_TRUE(waitFor([&] { return !screen->hasOperationWithUrl("/Task/"); }, kReplyWait));
        kit::HeaderRereshView *bar = kit::HeaderRereshView::share();
        EXPECT_TRUE(bar->isRunning() && !bar->isStop()) << entry.task;
        EXPECT_EQ(bar->parentWidget(), page->viewContent()) << entry.task;

        ASSERT_TRUE(waitFor([&] { return stepsSandbox().requests(path).size() == 1; }, kReplyWait));
        EXPECT_EQ(stepsSandbox().release(path), 1);
        ASSERT_TRUE(waitFor(
            [&] { return page->webView()->hasDocument() && !page->webView()->isLoadPending(); }, kReplyWait));
        EXPECT_TRUE(bar->isStop()) << entry.task;
        if (entry.reports > 0) {
            // The picture is taken once the page has drawn something.
            EXPECT_TRUE(waitFor(
                [page] {
                    const QImage shown = page->webView()->grab().toImage();
                    for (int y = 4; y < qMin(shown.height(), 120); y += 2) {
                        for (int x = 4; x < shown.width(); x += 2) {
                            if (shown.pixelColor(x, y) != QColor(Qt::white))
                                return true;
                        }
                    }
                    return false;
                },
                kReplyWait));
            screenshot("step_page_in_app");
        }
        EXPECT_EQ(reports(), entry.reports) << entry.task;
        page->navigationController()->popViewControllerAnimated(false);
    }
}

TEST_F(TaskDetailTest, DownloadStepsProbeTheAppThenReportAndOpenTheDownloadPage)
{
    ASSERT_TRUE(storeLogin(kPhone, kPassword));
    const QString api = stepsSandbox().apiBase();

    countFromNow({"/Task/Dowload"});
    // An installed app: said so, nothing reported.
    urlOpener().setInstalledSchemes({"bubuji"});
    TaskDetailVC *screen = openTask(2023);
    runFirstStep(screen);
    EXPECT_TRUE(toastShows("您已经安装该软件"));
    EXPECT_EQ(sent("/Task/Dowload"), 0);

    // Not installed, and the desktop has no browser: once reported, the download page opens in the app.
    urlOpener().setInstalledSchemes({});
    urlOpener().setHasWebHandler(false);
    int before = detailRequests();
    runFirstStep(screen);
    ASSERT_TRUE(waitFor([this] { return qobject_cast<kit::KQWebViewVC *>(topScreen()); }, kReplyWait));
    EXPECT_EQ(qobject_cast<kit::KQWebViewVC *>(topScreen())->urlStr(), api + "/pages/download/2023");
    EXPECT_EQ(sent("/Task/Dowload"), 1);
    EXPECT_FALSE(toastShows("下载链接无效"));
    ASSERT_TRUE(waitFor([&] { return detailRequests() == before + 1; }, kReplyWait));
    advance(ui::ViewControllerTransition::kDurationMs + 1);
    topScreen()->navigationController()->popViewControllerAnimated(false);
    urlOpener().setHasWebHandler(true);

    // A package name already holding "://"; the page opens and the task is asked again.
    screen = openTask(2028);
    before = detailRequests();
    runFirstStep(screen);
    ASSERT_TRUE(waitFor([this] { return !opened().isEmpty(); }, kReplyWait));
    EXPECT_EQ(opened(), QStringList{api + "/pages/download/2028"});
    ASSERT_TRUE(waitFor([&] { return detailRequests() == before + 1; }, kReplyWait));
    // A passed step stays passed.
    processEvents();
    EXPECT_EQ(screen->stepModels().value(0).status(), 3);
}

TEST_F(TaskDetailTest, StepsThatCannotGoOnSendNothingAndAReportGoesOnceAtATime)
{
    ASSERT_TRUE(storeLogin(kPhone, kPassword));
    countFromNow({"/Task/Openurl", "/Task/Dowload"});
    const struct
    {
        qint64 task;
        QString toast; // empty: none
    } cases[] = {
        {2029, ""},             // an action key nobody knows
        {2030, "下载链接无效"}, // a download address that is no web address
    };
    for (const auto &entry : cases) {
        TaskDetailVC *screen = openTask(entry.task);
        runFirstStep(screen);
        EXPECT_FALSE(screen->hasOperationWithUrl("/Task/")) << entry.task;
        EXPECT_EQ(topScreen(), screen) << entry.task;
        EXPECT_TRUE(opened().isEmpty()) << entry.task;
        if (!entry.toast.isEmpty()) {
            EXPECT_TRUE(toastShows(entry.toast)) << entry.task;
        }
        EXPECT_FALSE(toastShows("网址无效")) << entry.task;
    }
    EXPECT_EQ(sent("/Task/Openurl"), 0);
    EXPECT_EQ(sent("/Task/Dowload"), 0);

    // The step is chosen again while its report is held back: it is not reported twice.
    stepsSandbox().setFault("/Task/Openurl", {{"hold", true}, {"times", 1}});
    TaskDetailVC *screen = openTask(2031);
    runFirstStep(screen);
    ASSERT_TRUE(waitFor([this] { return sent("/Task/Openurl") == 1; }, kReplyWait));
    runFirstStep(screen);
    EXPECT_EQ(stepsSandbox().release("/Task/Openurl"), 1);
    ASSERT_TRUE(waitFor([&] { return !screen->hasOperationWithUrl("/Task/Openurl"); }, kReplyWait));
    EXPECT_EQ(opened(), QStringList{stepsSandbox().apiBase() + "/pages/register/2031"});
    EXPECT_EQ(sent("/Task/Openurl"), 1);
}

TEST_F(TaskDetailTest, ShareAndProofStepsOpenTheirScreens)
{
    ASSERT_TRUE(storeLogin(kPhone, kPassword));
    runFirstStep(openTask(2024)); // share, waiting
    advance(400);
    auto *share = qobject_cast<ShareTaskDetailVC *>(topScreen());
    ASSERT_TRUE(share);
    EXPECT_FALSE(share->netWOrk);
    EXPECT_EQ(share->taskTitle, "分享标题");
    EXPECT_EQ(share->stepId, "20241");
    EXPECT_TRUE(share->isSHowBack());

    runFirstStep(openTask(2025)); // share, rejected
    advance(400);
    share = qobject_cast<ShareTaskDetailVC *>(topScreen());
    ASSERT_TRUE(share);
    EXPECT_TRUE(share->netWOrk);

    runFirstStep(openTask(2026)); // proof, waiting
    advance(400);
    auto *form = qobject_cast<PostReportNewVC *>(topScreen());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->minCount, 2);
    EXPECT_EQ(form->stepId, "20261");
    EXPECT_EQ(form->collectUserInfos.toList().size(), 1);

    runFirstStep(openTask(2027)); // proof, passed
    advance(400);
    EXPECT_TRUE(qobject_cast<PassReportDetailVc *>(topScreen()));
}

TEST_F(TaskDetailTest, AFailedDetailCannotStartAndADroppedOneChangesNothing)
{
    for (const char *body : {"{\"status\":false}", "empty", "[1]"}) {
        stepsSandbox().setFault("/Task/taskDetail", {{"body", body}, {"times", 1}});
        auto *screen = new TaskDetailVC;
        screen->setTaskData({{"id", 2003}});
        show(screen);
        ASSERT_TRUE(
            waitFor([screen] { return screen->bottomBtn()->currentTitle() == "无法进行任务"; }, kReplyWait))
            << body;
        EXPECT_EQ(screen->bottomBtn()->backgroundColor(), QColor(0, 0, 0, 34));
        EXPECT_EQ(screen->bottomBtn()->currentTitleColor(), QColor(48, 48, 48));
        // The next successful reply sets the title and keeps the translucent background.
        screen->getTaskDetail();
        ASSERT_TRUE(
            waitFor([screen] { return screen->bottomBtn()->currentTitle() == "开始任务"; }, kReplyWait));
        EXPECT_EQ(screen->bottomBtn()->backgroundColor(), QColor(0, 0, 0, 34));
    }

    stepsSandbox().setFault("/Task/taskDetail", {{"drop", true}, {"times", 2}});
    const int before = detailRequests();
    auto *dropped = new TaskDetailVC;
    dropped->setTaskData({{"id", 2003}});
    show(dropped);
    // (The network layer may try a dropped request once more: both attempts are dropped.)
    ASSERT_TRUE(waitFor(
        [&] { return detailRequests() > before && !dropped->hasOperationWithUrl("/Task/taskDetail"); },
        kReplyWait));
    EXPECT_TRUE(kit::HeaderRereshView::share()->isStop());
    EXPECT_EQ(dropped->bottomBtn()->currentTitle(), "开始任务");
    EXPECT_EQ(dropped->bottomBtn()->backgroundColor(), QColor(48, 193, 220));
}

TEST_F(TaskDetailTest, WithoutAnIdNothingIsAskedAndAnExpiredTokenBringsTheLoginPrompt)
{
    const int before = detailRequests();
    show(new TaskDetailVC);
    EXPECT_TRUE(toastShows("任务id丢失"));
    EXPECT_EQ(detailRequests(), before);

    foundation::UserDefaults::standard().setObject(kit::keys::kAccessToken, QStringLiteral("expired"));
    kit::KQUser::share()->setIsLogin(true);
    auto *screen = new TaskDetailVC;
    screen->setTaskId("2003");
    show(screen);
    ASSERT_TRUE(waitFor([this] { return findByText(&window(), "请重新登录") != nullptr; }, kReplyWait));
    EXPECT_EQ(
        stepsSandbox().requests("/Task/taskDetail").last().value("fields").toObject().value("id").toString(),
        "2003");
}

TEST_F(TaskDetailTest, OnlyTheLatestReplyCountsAndARecordlessReplyKeepsTheId)
{
    // The first reply arrives last, with another title: it is dropped.
    stepsSandbox().setFault(
        "/Task/taskDetail",
        {{"body",
          "{\"status\":true,\"data\":{\"taskInfo\":{\"id\":2003,\"title\":\"旧的\"},\"stepInfo\":[]}}"},
         {"delay_ms", 800},
         {"times", 1}});
    const qsizetype before = stepsSandbox().requests("/Task/taskDetail").size();
    auto *screen = new TaskDetailVC;
    screen->setTaskData({{"id", 2003}});
    show(screen);
    // The first request has reached the sandbox (and taken the delay) before the second is sent.
    ASSERT_TRUE(waitFor([&] { return stepsSandbox().requests("/Task/taskDetail").size() == before + 1; },
                        kReplyWait));
    screen->getTaskDetail();
    ASSERT_TRUE(waitFor([&] { return !screen->hasOperationWithUrl("/Task/taskDetail"); }, kReplyWait));
    EXPECT_EQ(screen->titleLabel()->text(), "状态任务2003");
    EXPECT_EQ(screen->stepModels().size(), 3);

    // A reply without a task record keeps the record shown, and its id for the next request.
    stepsSandbox().setFault("/Task/taskDetail",
                            {{"body", "{\"status\":true,\"data\":{\"stepInfo\":[]}}"}, {"times", 1}});
    screen->getTaskDetail();
    ASSERT_TRUE(waitFor([&] { return screen->stepModels().isEmpty(); }, kReplyWait));
    EXPECT_EQ(screen->taskData().value("id").toInt(), 2003);
    EXPECT_EQ(screen->titleLabel()->text(), "状态任务2003");
}

TEST_F(TaskDetailTest, AGuestLogsInFirstThenTheSheetOpensWithTheLastRecords)
{
    TaskDetailVC *screen = openTask(2001);
    EXPECT_FALSE(stepsSandbox()
                     .requests("/Task/taskDetail")
                     .last()
                     .value("fields")
                     .toObject()
                     .contains("access_token"));
    tap(screen->bottomBtn());
    advance(400);
    ui::ViewController *presented = screen->presentedViewController();
    if (!presented)
        presented = screen->navigationController()->presentedViewController();
    auto *navigation = qobject_cast<kit::KQNavigationController *>(presented);
    ASSERT_TRUE(navigation);
    auto *login = qobject_cast<account::LoginVC *>(navigation->topViewController());
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isSHowBack());
    EXPECT_EQ(login->loginDelegate(), screen);
    EXPECT_FALSE(shownSheet());

    // Refused: nothing happens.
    screen->isLoginSucceed(false, login);
    EXPECT_FALSE(shownSheet());

    // The user logs in on the login screen; it closes and the sheet opens.
    const int before = detailRequests();
    login->nameTextField()->setText(QString());
    typeText(login->nameTextField(), kPhone);
    login->passWordTextField()->setText(QString());
    typeText(login->passWordTextField(), kPassword);
    tap(findView<ui::Button>(login->view(), "loginBtn"));
    TaskActionSheetView *sheet = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            advance(50);
            sheet = findView<TaskActionSheetView>(&window(), "TaskActionSheetView");
            return sheet != nullptr;
        },
        kReplyWait));
    advance(TaskActionSheetView::kSlideMs);
    // The records of the guest's reply: every step not done.
    EXPECT_EQ(sheet->topTitle(), "请进行第1步");
    advance(400);
    EXPECT_FALSE(screen->presentedViewController() ||
                 screen->navigationController()->presentedViewController());
    ASSERT_TRUE(waitFor([&] { return detailRequests() == before + 1; }, kReplyWait));
    EXPECT_TRUE(stepsSandbox()
                    .requests("/Task/taskDetail")
                    .last()
                    .value("fields")
                    .toObject()
                    .contains("access_token"));
}

// On the demo data: the demo user has handed in the first of three steps of task 1001 and every step of task
// 1002, the last one still waiting for review.
class TaskDetailScreenshotTest : public TaskDetailTest, public ::testing::WithParamInterface<QSizeF>
{
protected:
    void SetUp() override
    {
        TaskDetailTest::SetUp();
        useSandbox(sandbox());
    }
};

TEST_P(TaskDetailScreenshotTest, DetailWithAQuarterFilledAndTheSheetWithATwoLineTitle)
{
    setScreenSize(GetParam());
    ASSERT_TRUE(storeLogin());
    TaskDetailVC *screen = openTask(1001);
    EXPECT_DOUBLE_EQ(screen->bottomBtn()->percent(), 0.25);
    // The picture is taken once the step page has drawn its cover and the logo has come.
    const QImage placeholder = ui::Image(ui::Image::named("usericon").toImage(2)).toImage();
    EXPECT_TRUE(waitFor(
        [screen, &placeholder] {
            const QImage page = screen->webView()->grab().toImage();
            bool drawn = false;
            for (int x = 10; x < page.width() && !drawn; x += 40)
                drawn = page.pixelColor(x, 40) != QColor(Qt::white);
            return drawn && screen->iconImageView()->image().toImage() != placeholder;
        },
        kReplyWait));
    EXPECT_FALSE(screenshot("detail_quarter").isEmpty());

    screen = openTask(1002);
    EXPECT_TRUE(
        waitFor([&] { return screen->iconImageView()->image().toImage() != placeholder; }, kReplyWait));
    tap(screen->bottomBtn());
    TaskActionSheetView *sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->topTitle(), "您已完成所有步骤\n请耐心等待审核");
    EXPECT_NEAR(sheet->btmBgView()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)).height(),
                GetParam().width() * 62 / 375, 0.01);
    EXPECT_FALSE(screenshot("sheet_two_lines").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, TaskDetailScreenshotTest,
                         ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)));

} // namespace
} // namespace velunto::tasks::task_detail_test
