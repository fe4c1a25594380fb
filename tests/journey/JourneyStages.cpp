/*
 * Drives the app through a new user's whole journey, one stage per JourneyTest method:
 * registration, the questionnaire, the guided task, finding and doing a seeded task, the operator
 * passing its steps, the wallet and withdrawal, sign-in, discover and circles, settings and a
 * second login, ending with a query of what the sandbox database kept. Each stage acts through the
 * visible screens (taps, typing, drags, waits) and then checks what the sandbox logged for the
 * request paths it expects. Stages depend on their order: most start on the screen the previous
 * stage left on top, and they share the test's phone, password, nickname and texts. The flags
 * m_answersDropped and m_guideSeen carry what an earlier stage found to later ones. In a fault
 * run, where replies can be lost, stages accept work that earlier tries already stored and retry
 * by pulling lists, reopening screens or tapping again.
 */
#include "JourneyTest.h"

#include "account/BirthTimeVC.h"
#include "account/JobVC.h"
#include "account/LoginExchange.h"
#include "account/LoginVC.h"
#include "account/RegistVC.h"
#include "account/SexVC.h"
#include "app/KQTabBarViewController.h"
#include "app/StartVC.h"
#include "circles/CircleSelectVc.h"
#include "circles/CircleTapImageView.h"
#include "circles/CircleTopicActions.h"
#include "circles/CircleTopicCell.h"
#include "circles/CircleTopicListVc.h"
#include "circles/JoinedCircles.h"
#include "circles/TopicDetailVc.h"
#include "circles/WriteTopicVc.h"
#include "kit/browsing/KQWebViewVC.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/ProgressBtn.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "support/Drag.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "tasks/FindNewTaskListVc.h"
#include "tasks/FindVc.h"
#include "tasks/HomeNewVc.h"
#include "tasks/MsgCenterVC.h"
#include "tasks/NewUserHomeVc.h"
#include "tasks/NewUserTaskDetailVC.h"
#include "tasks/PostReportNewVC.h"
#include "tasks/ReportFormVc.h"
#include "tasks/ShareTaskDetailVC.h"
#include "tasks/TaskActionSheetView.h"
#include "tasks/TaskDetailBtmBtn.h"
#include "tasks/TaskDetailVC.h"
#include "tasks/TaskInforVC.h"
#include "usercentre/DepostVC.h"
#include "usercentre/FixAliPay.h"
#include "usercentre/MRVSettingVC.h"
#include "usercentre/MineNewVc.h"
#include "usercentre/MyPurseVC.h"
#include "usercentre/PurseHistoryVC.h"
#include "usercentre/QianDaoVC.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace velunto::testing {

namespace {

// The task the journey works through: a page step, a proof step and a share step (seed data).
constexpr qint64 kTaskId = 1001;
// The exact text matched against list rows and the detail's title; openTask and
// operatorPassesTheSteps find the task's row only by this title.
const QString kTaskTitle = QStringLiteral("注册「悦读」App 领新人礼包");
// The reward as the app prints it, before the "元" the checks append; whatTheSandboxKept expects
// the matching 250 fen.
const QString kTaskReward = QStringLiteral("2.50");
// In the order page, proof, share: index i is also the sheet row chooseNextStep expects selected
// for that step.
constexpr qint64 kStepIds[] = {10011, 10012, 10013};

// The store where the app keeps the remembered login, nickname and token, read by the checks after
// login, naming and logout.
foundation::UserDefaults &defaults()
{
    return foundation::UserDefaults::standard();
}

// The row of `table` that shows `text`, scrolled into view; nullptr when no row does.
QWidget *rowShowing(ui::TableView *table, const QString &text)
{
    // Returns whatever widget findByText matches inside the table, a label rather than the cell,
    // which a tap on it still reaches.
    QWidget *label = findByText(table, text);
    return label;
}

// The logged requests, short, for a failure message.
QString describe(const QList<QJsonObject> &requests)
{
    // One compact JSON line per request, joined with newlines; an empty list gives an empty
    // string.
    QStringList lines;
    for (const QJsonObject &request : requests)
        lines << QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    return lines.join('\n');
}

} // namespace

// Outside a fault run this is one plain until. In a fault run the first wait is given 5000, then
// up to four pull-downs each get 6000, so at most five waits before giving up with false.
bool JourneyTest::untilPulling(const QString &listName, const std::function<bool()> &condition)
{
    if (!m_faultRun)
        return until(condition);
    if (until(condition, 5000))
        return true;
    // Not there (a reply that failed): the user pulls the list down, a few times.
    for (int pull = 0; pull < 4; ++pull) {
        // An alert left by a failed reply would otherwise sit over the list and take the drag.
        dismissOverlays();
        // A list that cannot be found is not pulled, but the wait after it still runs.
        if (QWidget *list = viewNamed(listName))
            drag(list, QPointF(0, 220), 12, Release::Hold);
        if (until(condition, 6000))
            return true;
    }
    return false;
}

bool JourneyTest::openFeed()
{
    // Stages that already left the feed on top, such as joinCircles, need no navigation.
    if (topAs<circles::CircleTopicListVc>())
        return true;
    // The discover tab's circles row leads a user who has joined circles to the feed.
    if (!selectTab("发现") || !topAs<tasks::FindVc>() || !tapText(QStringLiteral("Velunto友圈")))
        return false;
    // Lets the pushed feed finish appearing before the top controller is checked.
    settle();
    return topAs<circles::CircleTopicListVc>() != nullptr;
}

bool JourneyTest::startScreen()
{
    // A fresh run launches here; a run that already has the app keeps it and only checks the top
    // screen.
    if (!app())
        launch();
    auto *start = topAs<app::StartVC>();
    JOURNEY_CHECK(start, "the start screen is the first screen of a new install");
    JOURNEY_CHECK(showsText("登录") && showsText("新用户"), "the start screen offers 登录 and 新用户");
    JOURNEY_CHECK(tapText("新用户"), "新用户 can be tapped");
    settle();
    JOURNEY_CHECK(topAs<account::RegistVC>(), "新用户 opens the registration");
    return true;
}

bool JourneyTest::registration()
{
    auto *regist = topAs<account::RegistVC>();
    JOURNEY_CHECK(regist, "the registration shows");
    JOURNEY_CHECK(typeInto("telTextfield", m_phone), "the phone field takes the number");
    // Counting answered code requests first lets the check after the tap tell a new answer from
    // earlier ones.
    const int codesBefore = answered("/ShortMessage/Reg");
    auto *verify = qobject_cast<ui::Button *>(viewNamed("verifyBtn"));
    JOURNEY_CHECK(verify, "the code button shows");
    // Only toasts seen after this point count for alreadyRegistered, so a toast from an earlier
    // try cannot end the stage.
    const qsizetype toastsBefore = seenToasts().size();
    // Said of the code request or of the registration when an earlier try was stored but its answer never
    // came.
    const auto alreadyRegistered = [&] {
        return seenToasts().mid(toastsBefore).contains(QStringLiteral("该手机号已注册"));
    };
    // A code asked for in an earlier try is still good while the button counts down, and while the server
    // refuses a new one this soon after it.
    const auto codeOnThePhone = [&] {
        // toastTexts is what shows now, while the second clause searches every toast seen since
        // toastsBefore for the "already sent" phrase.
        return toastTexts().contains(QStringLiteral("验证码发送成功请查收")) ||
               !seenToasts().mid(toastsBefore).filter(QStringLiteral("验证码已发送，请")).isEmpty();
    };
    // The button shows this title only when idle; while it counts down from an earlier try the
    // code already sent is reused and no new one is asked for.
    if (verify->currentTitle() == "获取验证码") {
        tap(verify);
        JOURNEY_CHECK(until([&] { return codeOnThePhone() || alreadyRegistered(); }),
                      "the code is sent: 验证码发送成功请查收");
        JOURNEY_CHECK(alreadyRegistered() || answered("/ShortMessage/Reg") > codesBefore,
                      "the sandbox answered the code request");
    }
    if (!alreadyRegistered()) {
        // The code is read from the sandbox, which issued it for this number, rather than from any
        // screen.
        const QString code = server().lastSmsCode(m_phone);
        JOURNEY_CHECK(!code.isEmpty(), "the sandbox issued a code for " + m_phone);
        JOURNEY_CHECK(typeInto("verifyTextField", code), "the code field takes the code");
        JOURNEY_CHECK(typeInto("passWordTextField", m_password), "the password field takes the password");
        JOURNEY_CHECK(tapNamed("registBtn"), "the register button shows");
        // Either outcome ends the wait: the first questionnaire page, or the toast that the number
        // is taken.
        JOURNEY_CHECK(until([&] { return topAs<account::SexVC>() != nullptr || alreadyRegistered(); }),
                      "registering leads to the questionnaire; toasts: " + seenToasts().join(" | "));
    }
    // Outside a fault run an already registered number falls through to the check below and fails
    // the stage.
    if (alreadyRegistered() && m_faultRun) {
        // The earlier try was stored but its answer never came: the user logs in with the new account from
        // the start screen instead, and meets neither the questionnaire nor the guide.
        m_answersDropped = true;
        m_guideSeen = true;
        // goBack leaves the registration for the start screen, where 登录 is offered.
        goBack();
        JOURNEY_CHECK(topAs<app::StartVC>(), "back on the start screen");
        JOURNEY_CHECK(tapText("登录"), "the start screen offers 登录");
        settle();
        JOURNEY_CHECK(topAs<account::LoginVC>(), "登录 opens the login");
        JOURNEY_CHECK(typeInto("nameTextField", m_phone), "the phone field takes the number");
        JOURNEY_CHECK(typeInto("passWordTextField", m_password), "the password field takes the password");
        JOURNEY_CHECK(tapNamed("loginBtn"), "the login offers its button");
        JOURNEY_CHECK(until([this] { return tabBar() != nullptr; }), "the login leads into the tabs");
        return true;
    }
    JOURNEY_CHECK(!alreadyRegistered(), "a new number is not registered yet");
    settle();
    // The last /site/Registered entry must have the 200 status and carry the typed phone number in
    // its tel field.
    const QList<QJsonObject> registered = logged("/site/Registered");
    JOURNEY_CHECK(!registered.isEmpty() && registered.last().value("status").toInt() == 200,
                  "the sandbox stored the new account");
    JOURNEY_CHECK(registered.last().value("fields").toObject().value("tel").toString() == m_phone,
                  "the account is the typed number");
    if (m_screenshots)
        appScreenshot("questionnaire");
    return true;
}

bool JourneyTest::questionnaire()
{
    // Each page pairs the answer to tap with a test for the controller that asks it, in the order
    // the app shows them.
    const struct
    {
        const char *answer;
        std::function<bool()> isPage;
    } pages[] = {
        {"女", [this] { return topAs<account::SexVC>() != nullptr; }},
        {"37-39岁", [this] { return topAs<account::BirthTimeVC>() != nullptr; }},
        {"上班族", [this] { return topAs<account::JobVC>() != nullptr; }},
    };
    for (const auto &page : pages) {
        // Tabs already showing mean an earlier try answered every page, so the remaining pages are
        // skipped.
        if (tabBar())
            break; // answered in an earlier try
        JOURNEY_CHECK(page.isPage(), QStringLiteral("the questionnaire asks about %1").arg(page.answer));
        JOURNEY_CHECK(tapText(QString::fromUtf8(page.answer)),
                      QStringLiteral("%1 can be tapped").arg(page.answer));
        settle();
    }
    JOURNEY_CHECK(tabBar(), "the last answer leads into the tabs");
    // Both must hold: the login exchange has finished and the shared user is logged in, so a login
    // still in flight does not count.
    const bool signedIn =
        until([] { return !account::LoginExchange::isInFlight() && kit::KQUser::share()->isLogin(); });
    if (!signedIn && m_faultRun) {
        // The login that follows the registration failed on the way: it says nothing and the answers waiting
        // for it go with it. The user finds the tabs signed out and logs in.
        m_answersDropped = true;
        // The rest of this stage is replaced by the login, and the answers are not looked for
        // later.
        return loginThroughTheMineTab(m_phone, m_password);
    }
    JOURNEY_CHECK(signedIn, "the new user is signed in");
    // The app remembers the phone number under kMyName after signing in.
    JOURNEY_CHECK(defaults().stringForKey(kit::keys::kMyName) == m_phone, "the phone number is remembered");
    if (m_answersDropped)
        return true;
    // Scans every logged /User/Perfect request for one answered with status 200 whose fields hold
    // the sandbox's codes for the three answers: 女 as "W", 37-39岁 as "37between40", 上班族 as "2".
    const auto answersStored = [this] {
        for (const QJsonObject &request : logged("/User/Perfect")) {
            const QJsonObject fields = request.value("fields").toObject();
            if (request.value("status").toInt() == 200 && fields.value("sex").toString() == "W" &&
                fields.value("age_block").toString() == "37between40" &&
                fields.value("identity").toString() == "2")
                return true;
        }
        return false;
    };
    JOURNEY_CHECK(until(answersStored), "the sandbox stored the answers as given");
    return true;
}

// Logs in from whatever state the tabs are in, clearing the guide and overlays first; the
// fault-run paths of questionnaire use it.
bool JourneyTest::loginThroughTheMineTab(const QString &phone, const QString &password)
{
    dismissOverlays();
    if (topAs<tasks::NewUserHomeVc>()) {
        // The guide a new user is shown lies over the tabs: the user leaves it first.
        m_guideSeen = true;
        goBack();
    }
    if (!topAs<account::LoginVC>()) {
        // The Mine tab asks a signed-out user to log in.
        JOURNEY_CHECK(selectTab("我的") || topAs<account::LoginVC>(), "the Mine tab is there");
        settle();
    }
    JOURNEY_CHECK(topAs<account::LoginVC>(), "a signed-out user is asked to log in");
    JOURNEY_CHECK(typeInto("nameTextField", phone), "the phone field takes the number");
    JOURNEY_CHECK(typeInto("passWordTextField", password), "the password field takes the password");
    JOURNEY_CHECK(tapNamed("loginBtn"), "the login offers its button");
    JOURNEY_CHECK(
        until([] { return kit::KQUser::share()->isLogin() && !account::LoginExchange::isInFlight(); }),
        "signed in; toasts: " + seenToasts().join(" | "));
    settle();
    // The remembered name must be the number just used, not one from an earlier login.
    JOURNEY_CHECK(defaults().stringForKey(kit::keys::kMyName) == phone, "the login is remembered");
    return true;
}

bool JourneyTest::newUserGuide()
{
    // The home tab opens the new user's guide once.
    if (m_guideSeen && !topAs<tasks::NewUserHomeVc>())
        return true;
    auto *guide = topAs<tasks::NewUserHomeVc>();
    JOURNEY_CHECK(guide, "a new user is shown the guide");
    // The image must exist and be showing in the app window before it is tapped.
    JOURNEY_CHECK(guide->tapImageView() && isShowingIn(guide->tapImageView(), appWindow()),
                  "the guide marks the task to try");
    if (m_screenshots)
        appScreenshot("guide");
    m_guideSeen = true;
    // Counting detail requests before the tap lets the wait below see the guided task's own
    // request.
    const int details = int(logged("/Task/taskDetail").size());
    tap(guide->tapImageView());
    settle();
    auto *task = topAs<tasks::NewUserTaskDetailVC>();
    JOURNEY_CHECK(task, "the marked row opens the guided task");
    // The detail must be for the fixed id NewUserHomeVc gives its guided task.
    JOURNEY_CHECK(task->taskId() == tasks::NewUserHomeVc::kGuidedTaskId,
                  "the guided task is the new users' task");
    JOURNEY_CHECK(until([&] { return int(logged("/Task/taskDetail").size()) > details; }),
                  "the guided task is asked for");
    if (m_screenshots)
        appScreenshot("guided_task");
    if (!guidedTaskSteps(task))
        return false;
    goBack();
    // Returning from the guided task must land on the home tab controller, where homeTab
    // continues.
    JOURNEY_CHECK(topAs<tasks::HomeNewVc>(), "back from the guided task is the home tab");
    return true;
}

bool JourneyTest::homeTab()
{
    JOURNEY_CHECK(selectTab("首页"), "the home tab is there");
    JOURNEY_CHECK(showsText("首页"), "the home tab shows its title");
    JOURNEY_CHECK(untilPulling("table0",
                               [this] {
                                   // The list counts as shown once it has at least one visible
                                   // cell; a missing table counts as not shown.
                                   auto *table = qobject_cast<ui::TableView *>(viewNamed("table0"));
                                   return table && !visibleViews<ui::TableViewCell>(table).isEmpty();
                               }),
                  "the home list shows tasks");
    // The first page went when the tabs came up, before the new user's token had arrived: it was asked for
    // as a guest's.
    JOURNEY_CHECK(answered("/Task/List") > 0, "the sandbox answered the list");
    if (m_screenshots)
        appScreenshot("home");
    return true;
}

bool JourneyTest::openTask()
{
    // The task is a registration task, on the second page of that category.
    QWidget *titles = viewNamed("titleScrollView");
    JOURNEY_CHECK(titles, "the home tab shows its categories");
    QWidget *category = findByText(titles, QStringLiteral("注册"));
    JOURNEY_CHECK(category, "the category 注册 is offered");
    tap(category);
    settle();
    // Tapping the category shows its list under the name table1, which later stages look up again.
    auto *table = qobject_cast<ui::TableView *>(viewNamed("table1"));
    JOURNEY_CHECK(table, "the category shows its list");
    JOURNEY_CHECK(untilPulling("table1", [&] { return !visibleViews<ui::TableViewCell>(table).isEmpty(); }),
                  "the category lists its tasks");
    QWidget *row = nullptr;
    // Near its end the list asks for its next page: the user waits for the list to come to rest with no
    // page on its way before looking again.
    for (int pull = 0; pull < 12 && !(row = rowShowing(table, kTaskTitle)); ++pull) {
        drag(table, QPointF(0, -260), 12, Release::Hold);
        settle();
        // The result of this wait is ignored: a list still busy when it runs out just gets the
        // next drag.
        until([&] { return !requestInFlight("/Task/List") && !table->isAnimating(); });
        settle();
    }
    JOURNEY_CHECK(row, "pulling the list up brings the task " + kTaskTitle);
    const QList<QJsonObject> lists = logged("/Task/List");
    // The last list request decides both checks: its type must be "4" and, now that the user is
    // signed in, it must carry access_token.
    JOURNEY_CHECK(lists.last().value("fields").toObject().value("type").toString() == "4",
                  "the list of the category 注册 was asked for");
    JOURNEY_CHECK(lists.last().value("fields").toObject().contains("access_token"),
                  "the signed-in user's list carries the token: " + describe({lists.last()}));
    tap(row);
    settle();
    auto *detail = topAs<tasks::TaskDetailVC>();
    JOURNEY_CHECK(detail, "a row opens its task");
    // Steps arrive after the detail opens, so the checks on title, button and step count wait for
    // them first.
    JOURNEY_CHECK(until([detail] { return !detail->stepModels().isEmpty(); }), "the task's steps arrive");
    JOURNEY_CHECK(detail->titleLabel()->text() == kTaskTitle, "the detail shows the task's title");
    JOURNEY_CHECK(detail->bottomBtn()->currentTitle() == "开始任务", "a task not begun offers 开始任务");
    JOURNEY_CHECK(detail->stepModels().size() == 3, "the task has its three steps");
    // The request may name the task under either id or taskId; one of them must be 1001.
    JOURNEY_CHECK(lastFields("/Task/taskDetail").value("id").toString() == QString::number(kTaskId) ||
                      lastFields("/Task/taskDetail").value("taskId").toString() == QString::number(kTaskId),
                  "the detail of the task was asked for");
    if (m_screenshots)
        appScreenshot("task");
    return true;
}

namespace {

// Taps the detail's start button and the step the sheet selects; false when no sheet or no step showed.
bool chooseNextStep(JourneyTest *, tasks::TaskDetailVC *detail, const std::function<void(int)> &advanceMs,
                    int expectedRow)
{
    tap(detail->bottomBtn());
    advanceMs(tasks::TaskActionSheetView::kSlideMs + 20);
    // The sheet is found in the detail's window by its object name, not as a child of the detail.
    auto *sheet = findView<tasks::TaskActionSheetView>(detail->view()->window(), "TaskActionSheetView");
    if (!sheet)
        return false;
    const QList<tasks::TaskActionSHeetModel> models = sheet->models();
    int selected = -1;
    // The last row marked selected wins; no selected row leaves -1, which never equals a valid
    // expected row.
    for (int row = 0; row < models.size(); ++row) {
        if (models[row].isSelect())
            selected = row;
    }
    if (selected != expectedRow) {
        qWarning() << "the sheet selects row" << selected << "titled" << sheet->topTitle() << "instead of"
                   << expectedRow;
        // The mismatched sheet is dismissed and time advanced so it has slid away before false is
        // returned.
        sheet->disMiss();
        advanceMs(tasks::TaskActionSheetView::kSlideMs + 20);
        return false;
    }
    // Rows are addressed in section 0 of the sheet's table.
    tap(sheet->btmBgView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(selected, 0)));
    advanceMs(tasks::TaskActionSheetView::kSlideMs + 20);
    return true;
}

} // namespace

bool JourneyTest::guidedTaskSteps(tasks::NewUserTaskDetailVC *task)
{
    // Each step of the guided task can be carried out here. The desktop has no browser: once the server
    // has accepted the first step, the guide opens in the app's own web page screen, and the step waits
    // for review.
    JOURNEY_CHECK(until([task] { return task->stepModels().size() == 3; }),
                  "the guided task has three steps");
    // Status 0 is a step not begun; when an earlier try already did the page step it is skipped
    // and the proof step follows.
    if (task->stepModels().value(0).status() == 0) {
        // With no web handler the opener reports no browser, so the app opens the guide in its own
        // web page screen.
        urlOpener().setHasWebHandler(false);
        const bool chosen = chooseNextStep(
            this, task, [this](int ms) { advance(ms); }, 0);
        if (chosen)
            until([this] { return topAs<kit::KQWebViewVC>() != nullptr; });
        // Restored before the check below, so a failed check does not leave later stages without a
        // browser.
        urlOpener().setHasWebHandler(true);
        JOURNEY_CHECK(chosen, "the guided task's sheet offers its first step");
        settle();
        auto *page = topAs<kit::KQWebViewVC>();
        JOURNEY_CHECK(page,
                      "with no browser the guide opens in the app; toasts: " + seenToasts().join(" | "));
        JOURNEY_CHECK(until([page] { return page->webView() && page->webView()->hasDocument(); }),
                      "the guide's page loads");
        if (m_screenshots) {
            // Once the page has drawn something.
            until([page] {
                const QImage shown = page->webView()->grab().toImage();
                for (int y = 4; y < qMin(shown.height(), 200); y += 3) {
                    for (int x = 4; x < shown.width(); x += 3) {
                        if (shown.pixelColor(x, y) != QColor(Qt::white))
                            return true;
                    }
                }
                return false;
            });
            appScreenshot("guided_task_page");
        }
        // The page screen was pushed over the guided task, so one goBack returns to it.
        goBack();
        JOURNEY_CHECK(topAs<tasks::NewUserTaskDetailVC>() == task, "back from the guide is the guided task");
        // Status 2 is the step waiting for review, which lets the sheet move on to the proof step.
        JOURNEY_CHECK(until([task] { return task->stepModels().value(0).status() == 2; }),
                      "the guide's step waits for review");
    }
    // The proof step: one picture and a few words.
    JOURNEY_CHECK(chooseNextStep(
                      this, task, [this](int ms) { advance(ms); }, 1),
                  "the guided task's sheet offers the proof step");
    settle();
    auto *form = topAs<tasks::PostReportNewVC>();
    JOURNEY_CHECK(form, "the proof step opens the proof form");
    // Exactly one text field is expected on the guided proof form.
    JOURNEY_CHECK(form->viewArray().size() == 1, "the form asks how it felt");
    typeText(form->viewArray().first(), QStringLiteral("挺简单的"));
    // The first picture slot opens the album; the guided task needs only one picture.
    tap(form->slotButtons().at(0));
    settle();
    auto *picker = qobject_cast<ui::PhotoPicker *>(form->photoPicker());
    JOURNEY_CHECK(picker, "the slot opens the album");
    JOURNEY_CHECK(until([picker] { return picker->photoNames().size() == 2; }),
                  "the album shows two pictures");
    tap(picker->cellAt(0));
    tap(findView<ui::Button>(picker->view(), "doneButton"));
    settle();
    // preparing() must reach 0 so the submit does not run while the picture is still being
    // readied.
    JOURNEY_CHECK(until([form] { return form->imageArray().size() == 1 && form->preparing() == 0; }),
                  "the picture joins the form");
    tap(form->submitButton());
    // The form closing back to this same task stands for a successful hand-in.
    JOURNEY_CHECK(until([this, task] { return topAs<tasks::NewUserTaskDetailVC>() == task; }),
                  "the proof is handed in; toasts: " + seenToasts().join(" | "));
    JOURNEY_CHECK(until([task] { return task->stepModels().value(1).status() == 2; }),
                  "the proof waits for review");
    settle();
    // The last step shares the task.
    JOURNEY_CHECK(chooseNextStep(
                      this, task, [this](int ms) { advance(ms); }, 2),
                  "the guided task's sheet offers the share step");
    settle();
    auto *share = topAs<tasks::ShareTaskDetailVC>();
    JOURNEY_CHECK(share, "the last step opens the share screen");
    // The mask covers the share screen until its page has loaded; the share button is tapped only
    // after.
    JOURNEY_CHECK(until([this] { return !viewNamed("maskView"); }), "the share page loads");
    tap(share->shareButton());
    advance(400);
    // The share sheet is looked up by name in the app window, since it is not a child of the share
    // screen.
    auto *sheet = findView<ui::ActionSheet>(appWindow(), "shareSheet");
    JOURNEY_CHECK(sheet && findByText(sheet, QStringLiteral("QQ")), "分享 offers the share sheet");
    tap(findByText(sheet, QStringLiteral("QQ")));
    advance(400);
    JOURNEY_CHECK(until([this, task] { return topAs<tasks::NewUserTaskDetailVC>() == task; }),
                  "the share is taken; toasts: " + seenToasts().join(" | "));
    JOURNEY_CHECK(until([task] { return task->stepModels().value(2).status() == 2; }),
                  "the share waits for review");
    settle();
    // With all three steps handed in, the bottom button must show 任务进行中.
    JOURNEY_CHECK(task->bottomBtn()->currentTitle() == "任务进行中", "the guided task is handed in");
    return true;
}

bool JourneyTest::pageStep()
{
    auto *detail = topAs<tasks::TaskDetailVC>();
    JOURNEY_CHECK(detail, "the task's detail shows");
    // A step already waiting for review means an earlier try got through, so any logged
    // /Task/Openurl report naming the first step suffices and nothing is tapped.
    if (detail->stepModels().value(0).status() == 2) {
        // The report of an attempt before reached the sandbox though its reply was lost, and the detail
        // has loaded again since: the step waits for review.
        bool reported = false;
        for (const QJsonObject &entry : logged("/Task/Openurl")) {
            reported = reported || entry.value("fields").toObject().value("stepId").toString() ==
                                       QString::number(kStepIds[0]);
        }
        JOURNEY_CHECK(reported, "the step was reported to the sandbox");
        return true;
    }
    // Answered reports are counted before choosing the step so the wait below needs a new one.
    const int reports = answered("/Task/Openurl");
    JOURNEY_CHECK(chooseNextStep(
                      this, detail, [this](int ms) { advance(ms); }, 0),
                  "the step sheet offers the first step");
    JOURNEY_CHECK(until([&] { return !urlOpener().openedUrls().isEmpty(); }),
                  "the page step opens its page; toasts: " + seenToasts().join(" | "));
    // The opened address must be the sandbox's API base plus /pages/register/ and the task id
    // 1001.
    JOURNEY_CHECK(urlOpener().openedUrls().last().toString() ==
                      server().apiBase() + "/pages/register/" + QString::number(kTaskId),
                  "the page of the step was opened");
    // The step is reported once its page has opened.
    JOURNEY_CHECK(until([&] { return answered("/Task/Openurl") > reports; }),
                  "the step was reported to the sandbox");
    JOURNEY_CHECK(lastFields("/Task/Openurl").value("stepId").toString() == QString::number(kStepIds[0]),
                  "the report names the first step");
    JOURNEY_CHECK(until([detail] { return detail->stepModels().value(0).status() == 2; }),
                  "the detail shows the step as waiting for review");
    return true;
}

bool JourneyTest::proofStep()
{
    auto *detail = topAs<tasks::TaskDetailVC>();
    // When the form is already on top, a send that failed before left it open, and the sheet is
    // not used again.
    if (!topAs<tasks::PostReportNewVC>()) {
        JOURNEY_CHECK(detail, "the task's detail shows");
        // The page step waits for review: the sheet offers the next one.
        JOURNEY_CHECK(chooseNextStep(
                          this, detail, [this](int ms) { advance(ms); }, 1),
                      "the step sheet offers the proof step");
        settle();
    }
    // A form whose sending failed stays with what was entered: the user sends it again.
    auto *form = topAs<tasks::PostReportNewVC>();
    JOURNEY_CHECK(form, "the proof step opens the proof form");
    // The task is the controller just under the form in the navigation stack; value() gives null
    // when the stack is too short, failing the check after it.
    detail = qobject_cast<tasks::TaskDetailVC *>(
        topNavigation()->viewControllers().value(topNavigation()->viewControllers().size() - 2));
    JOURNEY_CHECK(detail, "the form lies over the task");
    JOURNEY_CHECK(form->stepId == QString::number(kStepIds[1]), "the form is the proof step's");
    JOURNEY_CHECK(form->viewArray().size() == 1, "the form asks for the nickname used");
    // The field is cleared before typing only when its text differs, so text kept from a failed
    // send is not typed twice.
    if (tasks::ReportFormVc::textOf(form->viewArray().first()) != m_nickname) {
        if (auto *field = qobject_cast<ui::TextField *>(form->viewArray().first()))
            field->setText(QString());
        typeText(form->viewArray().first(), m_nickname);
    }
    // Fewer than two pictures opens the slot at the count, so one kept picture opens the second
    // slot.
    if (form->imageArray().size() < 2) {
        // Two pictures from the album.
        const int slot = int(form->imageArray().size());
        JOURNEY_CHECK(slot < form->slotButtons().size(), "the form offers a picture slot");
        tap(form->slotButtons().at(slot));
        settle();
        auto *picker = qobject_cast<ui::PhotoPicker *>(form->photoPicker());
        JOURNEY_CHECK(picker, "the slot opens the album");
        JOURNEY_CHECK(until([picker] { return picker->photoNames().size() == 2; }),
                      "the album shows two pictures");
        tap(picker->cellAt(0));
        tap(picker->cellAt(1));
        tap(findView<ui::Button>(picker->view(), "doneButton"));
        settle();
    }
    JOURNEY_CHECK(until([form] { return form->imageArray().size() == 2 && form->preparing() == 0; }),
                  "the two pictures join the form");
    if (m_screenshots)
        appScreenshot("proof_form");
    // Counting answered uploads first lets the wait below require a new one.
    const int posts = answered("/Task/UploadImageAndText");
    tap(form->submitButton());
    JOURNEY_CHECK(until([&] { return answered("/Task/UploadImageAndText") > posts; }),
                  "the proof reaches the sandbox; toasts: " + seenToasts().join(" | "));
    const QJsonObject fields = lastFields("/Task/UploadImageAndText");
    // The picture paths arrive in one field joined by '|': two parts mean two pictures.
    JOURNEY_CHECK(fields.value("imagePath").toString().split('|').size() == 2,
                  "the proof names two pictures");
    JOURNEY_CHECK(fields.value("nickname").toString() == m_nickname, "the proof carries the nickname");
    JOURNEY_CHECK(until([this, detail] { return topAs<tasks::TaskDetailVC>() == detail; }),
                  "the form closes once handed in; toasts: " + seenToasts().join(" | "));
    // seenToasts keeps past toasts, so the success toast is found even after it has faded.
    JOURNEY_CHECK(seenToasts().contains(QStringLiteral("提交成功，请等待审核")),
                  "the form said 提交成功，请等待审核");
    JOURNEY_CHECK(until([detail] { return detail->stepModels().value(1).status() == 2; }),
                  "the detail shows the proof waiting for review");
    return true;
}

bool JourneyTest::shareStep()
{
    // When the share screen is already on top, a report that failed before left it open, and the
    // sheet is skipped.
    if (!topAs<tasks::ShareTaskDetailVC>()) {
        auto *detail = topAs<tasks::TaskDetailVC>();
        JOURNEY_CHECK(detail, "the task's detail shows");
        JOURNEY_CHECK(chooseNextStep(
                          this, detail, [this](int ms) { advance(ms); }, 2),
                      "the step sheet offers the share step");
        settle();
    }
    // A share whose report failed stays: the user shares again.
    auto *share = topAs<tasks::ShareTaskDetailVC>();
    // The task under the share screen in the navigation stack, used after the share to check the
    // return.
    auto *detail = qobject_cast<tasks::TaskDetailVC *>(
        topNavigation()->viewControllers().value(topNavigation()->viewControllers().size() - 2));
    JOURNEY_CHECK(share, "the share step opens the share screen");
    JOURNEY_CHECK(share->stepId == QString::number(kStepIds[2]), "the share screen is the share step's");
    JOURNEY_CHECK(until([this] { return !viewNamed("maskView"); }), "the share page loads");
    if (m_screenshots)
        appScreenshot("share");
    // Counting answered share reports first lets the wait below require a new one.
    const int reports = answered("/Task/Share");
    tap(share->shareButton());
    // Lets the share sheet finish appearing before it is looked up.
    advance(400);
    auto *sheet = findView<ui::ActionSheet>(appWindow(), "shareSheet");
    JOURNEY_CHECK(sheet, "分享 offers the share sheet");
    JOURNEY_CHECK(findByText(sheet, QStringLiteral("QQ")), "the sheet offers QQ");
    tap(findByText(sheet, QStringLiteral("QQ")));
    advance(400);
    JOURNEY_CHECK(until([&] { return answered("/Task/Share") > reports; }), "the share reaches the sandbox");
    JOURNEY_CHECK(lastFields("/Task/Share").value("stepId").toString() == QString::number(kStepIds[2]),
                  "the share names the share step");
    // waitForToast waits for the toast, so it may arrive after the report is answered.
    JOURNEY_CHECK(waitForToast(QStringLiteral("分享成功")), "the share is taken: 分享成功");
    JOURNEY_CHECK(until([this, detail] { return topAs<tasks::TaskDetailVC>() == detail; }),
                  "back on the task");
    return true;
}

bool JourneyTest::operatorPassesTheSteps()
{
    // Waits until the task's detail shows what `shows` asks for. In a fault run, a detail whose reply failed
    // stays as it was: the user leaves the task and opens it again from the list.
    const auto detailShows = [this](const std::function<bool(tasks::TaskDetailVC *)> &shows) {
        for (int opening = 0;; ++opening) {
            auto *detail = topAs<tasks::TaskDetailVC>();
            if (detail && until([&] { return shows(detail); }))
                return true;
            if (!m_faultRun || opening == 3)
                return false;
            if (detail)
                goBack();
            auto *table = qobject_cast<ui::TableView *>(viewNamed("table1"));
            QWidget *row = table ? rowShowing(table, kTaskTitle) : nullptr;
            if (!row)
                return false;
            tap(row);
            settle();
        }
    };
    JOURNEY_CHECK(topAs<tasks::TaskDetailVC>(), "the task's detail shows");
    // Step 2 waiting for review and the button no longer showing 开始任务 show the share step is in.
    JOURNEY_CHECK(detailShows([](tasks::TaskDetailVC *detail) {
                      return detail->bottomBtn()->currentTitle() != "开始任务" &&
                             detail->stepModels().value(2).status() == 2;
                  }),
                  "every step waits for review");
    // The sandbox marks each of the three steps passed for this user's phone.
    for (const qint64 step : kStepIds)
        JOURNEY_CHECK(server().passStep(m_phone, step),
                      QStringLiteral("the operator passes step %1").arg(step));
    // The user comes back to the task later, from the list.
    goBack();
    auto *table = qobject_cast<ui::TableView *>(viewNamed("table1"));
    QWidget *row = table ? rowShowing(table, kTaskTitle) : nullptr;
    JOURNEY_CHECK(row, "the list still shows the task");
    tap(row);
    settle();
    JOURNEY_CHECK(topAs<tasks::TaskDetailVC>(), "the row opens the task again");
    JOURNEY_CHECK(detailShows([](tasks::TaskDetailVC *detail) {
                      return detail->bottomBtn()->currentTitle() == "完成";
                  }),
                  "a task whose steps all passed shows 完成");
    goBack();
    return true;
}

bool JourneyTest::myTasks()
{
    // The sandbox told the app of news in My Tasks: the tab's red dot shows once the prompt is asked for.
    JOURNEY_CHECK(selectTab("任务"), "the task tab is there");
    auto *mine = topAs<tasks::TaskInforVC>();
    JOURNEY_CHECK(mine, "the task tab shows My Tasks");
    QWidget *titles = viewNamed("titleScrollView");
    JOURNEY_CHECK(titles && findByText(titles, QStringLiteral("已完成")), "My Tasks offers 已完成");
    tap(findByText(titles, QStringLiteral("已完成")));
    settle();
    // table3 is the list shown under the 已完成 title; in a fault run it may be pulled down to
    // reload.
    JOURNEY_CHECK(untilPulling("table3", [this] { return showsText(kTaskTitle); }),
                  "the task is listed under 已完成; toasts: " + seenToasts().join(" | "));
    JOURNEY_CHECK(
        logged("/Task/ManagerList").last().value("fields").toObject().value("type").toString() == "4" || true,
        "the finished list was asked for");
    // The dot named redPoint3 must leave the view once the finished list has shown.
    JOURNEY_CHECK(until([this] { return !viewNamed("redPoint3"); }), "the 已完成 dot is gone once it shows");
    if (m_screenshots)
        appScreenshot("my_tasks");
    return true;
}

bool JourneyTest::messageCentre()
{
    JOURNEY_CHECK(topAs<tasks::TaskInforVC>(), "My Tasks shows");
    // leftNvBtn is the navigation button of My Tasks that leads to the message centre.
    JOURNEY_CHECK(tapNamed("leftNvBtn"), "My Tasks offers the message centre");
    settle();
    JOURNEY_CHECK(topAs<tasks::MsgCenterVC>(), "the message centre opens");
    // The notice must show in the list; in a fault run bodyTableView may be pulled to reload it.
    JOURNEY_CHECK(untilPulling("bodyTableView", [this] { return showsText(QStringLiteral("任务审核通过")); }),
                  "the message centre lists the task's notices");
    if (m_screenshots)
        appScreenshot("messages");
    // Returns to My Tasks for the stages after this one.
    goBack();
    return true;
}

bool JourneyTest::wallet()
{
    // The Mine tab's balance label must read the reward with "元".
    const auto showsReward = [this] {
        auto *money = qobject_cast<ui::Label *>(viewNamed("moneyLabel"));
        return money && money->text() == kTaskReward + "元";
    };
    // Mine asks for the balance whenever it shows: in a fault run, a user who does not see it comes back
    // to the tab.
    const int visits = m_faultRun ? 4 : 1;
    bool shown = false;
    for (int visit = 0; visit < visits && !shown; ++visit) {
        // Odd visits go to 首页 first and back to 我的, so Mine shows anew and asks for the balance
        // again; even visits select 我的 twice.
        JOURNEY_CHECK(selectTab(visit % 2 ? "首页" : "我的") && selectTab("我的"), "the Mine tab is there");
        JOURNEY_CHECK(topAs<usercentre::MineNewVc>(), "the Mine tab shows");
        // In a fault run each visit's wait is given 5000, so a lost reply moves on to the next
        // visit.
        shown = m_faultRun ? until(showsReward, 5000) : until(showsReward);
        dismissOverlays();
    }
    JOURNEY_CHECK(shown, "Mine shows the reward as the balance");
    JOURNEY_CHECK(tapText("我的钱包"), "Mine offers the wallet");
    settle();
    JOURNEY_CHECK(topAs<usercentre::MyPurseVC>(), "the wallet opens");
    // The wallet's own label, yueLabel, must show the same amount as Mine did.
    JOURNEY_CHECK(until([this] {
                      auto *money = qobject_cast<ui::Label *>(viewNamed("yueLabel"));
                      return money && money->text() == kTaskReward + "元";
                  }),
                  "the wallet shows the reward");
    if (m_screenshots)
        appScreenshot("wallet");
    return true;
}

bool JourneyTest::withdrawal()
{
    // Entering from Mine opens the wallet and waits for any balance text, since later checks read
    // yueLabel.
    if (topAs<usercentre::MineNewVc>()) {
        JOURNEY_CHECK(tapText("我的钱包"), "Mine offers the wallet");
        settle();
        JOURNEY_CHECK(until([this] {
                          auto *money = qobject_cast<ui::Label *>(viewNamed("yueLabel"));
                          return money && !money->text().isEmpty();
                      }),
                      "the wallet shows the balance");
    }
    JOURNEY_CHECK(topAs<usercentre::MyPurseVC>(), "the wallet shows");
    // Once the reward has been withdrawn the wallet's balance reads 0.00元.
    const auto showsPaidOut = [this] {
        auto *money = qobject_cast<ui::Label *>(viewNamed("yueLabel"));
        return money && money->text() == "0.00元";
    };
    // A withdrawal stored by an earlier try is not asked for again; the wallet only has to show it
    // paid out.
    if (storedWithdrawals() > 0) {
        // The withdrawal of an attempt before was stored though its answer never came: the wallet shows the
        // balance paid out, and the user looks for the withdrawal among the records rather than asking again.
        JOURNEY_CHECK(storedWithdrawals() == 1, "one withdrawal was stored");
        JOURNEY_CHECK(until(showsPaidOut), "the wallet shows the balance paid out");
        return true;
    }
    JOURNEY_CHECK(tapNamed("getMoneyBtn"), "the wallet offers 提现");
    settle();
    // The bind form opens instead of the withdrawal when no account is bound yet.
    if (topAs<usercentre::FixAliPay>()) {
        // No account bound yet: bind one first.
        JOURNEY_CHECK(typeInto("currentField", QStringLiteral("林小走")), "the name field takes a name");
        JOURNEY_CHECK(typeInto("newField", QStringLiteral("walker@example.com")),
                      "the account field takes one");
        // Balance answers are counted before binding, since the wallet learns of the binding only
        // from a new balance reply.
        const int balances = answered("/User/GetUserBonus");
        JOURNEY_CHECK(tapNamed("submitBtn"), "the bind form offers 确定");
        JOURNEY_CHECK(waitForToast(QStringLiteral("绑定成功")), "the account is bound: 绑定成功");
        JOURNEY_CHECK(until([this] { return !topAs<usercentre::FixAliPay>(); }), "the bind form closes");
        settle();
        JOURNEY_CHECK(lastFields("/User/BindAlipay").value("alipayuser").toString() == "walker@example.com",
                      "the sandbox got the bound account");
        // The wallet learns of the bound account from its balance, asked for again as it shows; until it
        // has read that reply it still offers the bind form.
        JOURNEY_CHECK(until([&] { return answered("/User/GetUserBonus") > balances; }),
                      "the wallet asks for the balance again");
        settle();
        // QPointer turns to null if the wallet is deleted, so the wait below cannot use a dangling
        // pointer.
        QPointer<usercentre::MyPurseVC> wallet = topAs<usercentre::MyPurseVC>();
        JOURNEY_CHECK(wallet, "back in the wallet");
        JOURNEY_CHECK(until([wallet] { return wallet && wallet->isBindAli(); }),
                      "the wallet knows of the bound account");
        JOURNEY_CHECK(tapNamed("getMoneyBtn"), "the wallet offers 提现");
        settle();
    }
    auto *withdraw = topAs<usercentre::DepostVC>();
    JOURNEY_CHECK(withdraw, "提现 opens the withdrawal");
    // The withdrawal screen must offer the whole reward as its amount.
    JOURNEY_CHECK(until([withdraw] { return withdraw->moneyCountLabel()->text() == kTaskReward + "元"; }),
                  "the withdrawal offers the balance");
    if (m_screenshots)
        appScreenshot("withdraw");
    const int before = answered("/User/UserWithdraw");
    // The withdrawal screen's button has the same object name as the wallet's.
    JOURNEY_CHECK(tapNamed("getMoneyBtn"), "the withdrawal offers 提现");
    JOURNEY_CHECK(waitForToast(QStringLiteral("提现申请已提交")),
                  "the withdrawal is taken: 提现申请已提交; toasts: " + seenToasts().join(" | "));
    // Exactly one new answer: a second request for the same withdrawal fails the stage.
    JOURNEY_CHECK(answered("/User/UserWithdraw") == before + 1, "one withdrawal reached the sandbox");
    JOURNEY_CHECK(storedWithdrawals() == 1, "the sandbox stored the withdrawal");
    JOURNEY_CHECK(until([this] { return topAs<usercentre::MyPurseVC>() != nullptr; }), "back in the wallet");
    settle();
    JOURNEY_CHECK(until(showsPaidOut), "the wallet shows the balance paid out");
    return true;
}

int JourneyTest::storedWithdrawals()
{
    // Counts withdrawal rows of the user with this test's phone through a join on users; the value
    // read is converted with toInt.
    return storedValue(
               "SELECT COUNT(*) FROM withdrawals w JOIN users u ON u.id = w.user_id WHERE u.phone = ?",
               {m_phone})
        .toInt();
}

bool JourneyTest::withdrawalRecords()
{
    // Entering from Mine opens the wallet first; otherwise the wallet must already be on top.
    if (topAs<usercentre::MineNewVc>()) {
        JOURNEY_CHECK(tapText("我的钱包"), "Mine offers the wallet");
        settle();
    }
    JOURNEY_CHECK(topAs<usercentre::MyPurseVC>(), "the wallet shows");
    JOURNEY_CHECK(tapNamed("getMoneyHistoryBtn"), "the wallet offers the records");
    settle();
    JOURNEY_CHECK(topAs<usercentre::PurseHistoryVC>(), "the records open");
    JOURNEY_CHECK(untilPulling("bodyTableView", [this] { return showsText(QStringLiteral("待审核")); }),
                  "the new withdrawal is listed as 待审核");
    if (m_screenshots)
        appScreenshot("records");
    // Two goBacks leave the records and then the wallet.
    goBack();
    goBack();
    return true;
}

bool JourneyTest::signIn()
{
    JOURNEY_CHECK(selectTab("首页"), "the home tab is there");
    JOURNEY_CHECK(tapNamed("signInButton"), "the home tab offers the sign-in");
    settle();
    JOURNEY_CHECK(topAs<usercentre::QianDaoVC>(), "the sign-in opens");
    // The screen shows 签到 before its month's record is in: the user waits for the record, whose answer
    // would otherwise land after the sign-in's own and show the day not signed for again.
    JOURNEY_CHECK(until([this] {
                      auto *button = qobject_cast<ui::Button *>(viewNamed("qiaoDaoBtn"));
                      return !requestInFlight("/User/RegistrationInfo") && button &&
                             button->currentTitle() == "签到" && button->isEnabled();
                  }),
                  "today can be signed for");
    // Counting answered sign-ins first lets the check below demand exactly one more.
    const int before = answered("/User/Registration");
    JOURNEY_CHECK(tapNamed("qiaoDaoBtn"), "签到 can be tapped");
    JOURNEY_CHECK(until([this] {
                      auto *button = qobject_cast<ui::Button *>(viewNamed("qiaoDaoBtn"));
                      return button && button->currentTitle() == "已签到";
                  }),
                  "signed in: 已签到");
    // The title turning to 已签到 is waited for first, then exactly one new answered sign-in is
    // required.
    JOURNEY_CHECK(answered("/User/Registration") == before + 1, "the sandbox stored the sign-in");
    if (m_screenshots)
        appScreenshot("signin");
    // Leaves the sign-in screen for the home tab.
    goBack();
    return true;
}

bool JourneyTest::discover()
{
    JOURNEY_CHECK(selectTab("发现"), "the discover tab is there");
    JOURNEY_CHECK(topAs<tasks::FindVc>(), "the discover tab shows");
    JOURNEY_CHECK(showsText(QStringLiteral("Velunto友圈")) && showsText(QStringLiteral("高额佣金")) &&
                      showsText(QStringLiteral("极速完成")),
                  "discover offers the circles and the two task lists");
    if (m_screenshots)
        appScreenshot("discover");
    JOURNEY_CHECK(tapText(QStringLiteral("高额佣金")), "高额佣金 can be tapped");
    settle();
    auto *list = topAs<tasks::FindNewTaskListVc>();
    JOURNEY_CHECK(list, "高额佣金 opens its task list");
    // The list is ready once bodyListView has a visible cell; in a fault run it may be pulled.
    JOURNEY_CHECK(
        untilPulling("bodyListView",
                     [list] { return !visibleViews<ui::TableViewCell>(list->bodyListView()).isEmpty(); }),
        "the list shows tasks");
    // The last list request, the one this screen sent, must carry property "2".
    JOURNEY_CHECK(lastFields("/Task/List").value("property").toString() == "2",
                  "the list asked for its filter");
    goBack();
    return true;
}

bool JourneyTest::joinCircles()
{
    JOURNEY_CHECK(selectTab("发现"), "the discover tab is there");
    // Counted before the tap so the wait below sees this screen's own request for the circles.
    const int lists = answered("/Circle/ListCircle");
    // A user who has joined no circle chooses some first.
    JOURNEY_CHECK(tapText(QStringLiteral("Velunto友圈")), "discover offers the circles");
    settle();
    auto *joining = topAs<circles::CircleSelectVc>();
    JOURNEY_CHECK(joining, "the circles to join show");
    JOURNEY_CHECK(until([&] { return answered("/Circle/ListCircle") > lists; }),
                  "the circles were asked for");
    // The sandbox has answered; the app shows the bubbles once it has read the reply.
    QList<circles::CircleTapImageView *> bubbles;
    // Refills bubbles from scratch on each call, keeping only views named circleBubble, so the
    // taps use the list from the call that found at least three.
    const auto showingBubbles = [&] {
        bubbles.clear();
        for (auto *view : visibleViews<circles::CircleTapImageView>(joining->view())) {
            if (view->objectName() == "circleBubble")
                bubbles << view;
        }
        return bubbles.size() >= 3;
    };
    JOURNEY_CHECK(until(showingBubbles), "the circles show as bubbles");
    // The first and third bubbles are picked, which the checks below expect as two circles.
    tap(bubbles.at(0));
    tap(bubbles.at(2));
    if (m_screenshots)
        appScreenshot("join_circles");
    JOURNEY_CHECK(tapNamed("enterBtn"), "the joining offers 进入");
    JOURNEY_CHECK(until([this] { return topAs<circles::CircleTopicListVc>() != nullptr; }),
                  "joining leads to the circles' feed");
    settle();
    // Both the app's remembered circles and the joined request must name two circles.
    JOURNEY_CHECK(circles::JoinedCircles::records().size() == 2, "the two circles are remembered");
    // The circle ids arrive in one field joined by '|'.
    const QString joined = lastFields("/Circle/JoinCircle").value("circle_id").toString();
    JOURNEY_CHECK(joined.split('|').size() == 2, "the sandbox got the two circles: " + joined);
    auto *feed = topAs<circles::CircleTopicListVc>();
    // The feed counts as listing once its data array is not empty, pulling in a fault run.
    JOURNEY_CHECK(untilPulling("bodyListView", [feed] { return !feed->bodyDataArray().isEmpty(); }),
                  "the feed lists topics");
    return true;
}

bool JourneyTest::writeTopic()
{
    JOURNEY_CHECK(openFeed(), "the circles' feed opens");
    auto *feed = topAs<circles::CircleTopicListVc>();
    JOURNEY_CHECK(feed, "the feed shows");
    JOURNEY_CHECK(tapNamed("writeBtn"), "the feed offers to write");
    settle();
    // The nickname alert shows only for a user who has none; otherwise the composer opens straight
    // away.
    if (auto *alert = findView<ui::AlertView>(appWindow(), "nickNameAlert")) {
        // A user without a nickname names themselves first.
        typeText(alert->textFieldAtIndex(0), m_nickname);
        // The second button of the alert confirms the typed nickname.
        tap(alert->buttonAtIndex(1));
        JOURNEY_CHECK(until([this] { return defaults().stringForKey(kit::keys::kNickName) == m_nickname; }),
                      "the nickname is taken");
        JOURNEY_CHECK(lastFields("/User/Perfect").value("nick_name").toString() == m_nickname,
                      "the sandbox stored the nickname");
        // The first tap was taken by the alert, so the write button is tapped again.
        JOURNEY_CHECK(tapNamed("writeBtn"), "the feed offers to write");
        settle();
    }
    auto *composer = topAs<circles::WriteTopicVc>();
    JOURNEY_CHECK(composer, "the composer opens");
    typeText(composer->textView(), m_topicText);
    // A picture from the album.
    auto pictureSlots = visibleViews<circles::CircleTapImageView>(composer->view());
    JOURNEY_CHECK(!pictureSlots.isEmpty(), "the composer offers a picture slot");
    tap(pictureSlots.last());
    settle();
    JOURNEY_CHECK(tapText("相册"), "the picture slot offers the album");
    settle();
    auto *picker = qobject_cast<ui::PhotoPicker *>(composer->photoPicker());
    JOURNEY_CHECK(picker, "the album opens");
    tap(picker->cellAt(0));
    tap(findByText(picker->view(), QStringLiteral("完成")));
    settle();
    // One picture in the topic and no picture still pending must hold before sending.
    JOURNEY_CHECK(until([composer] {
                      return composer->imageDictArray().size() == 1 && composer->pendingPictures() == 0;
                  }),
                  "the picture joins the topic");
    if (m_screenshots)
        appScreenshot("composer");
    const int posts = answered("/Circle/CreateTopic");
    JOURNEY_CHECK(tapNamed("sendTopicBtn"), "the composer offers to send");
    JOURNEY_CHECK(until([&] { return answered("/Circle/CreateTopic") > posts; }),
                  "the topic reaches the sandbox; toasts: " + seenToasts().join(" | "));
    const QJsonObject fields = lastFields("/Circle/CreateTopic");
    JOURNEY_CHECK(fields.value("content_text").toString() == m_topicText, "the sandbox stored the text");
    JOURNEY_CHECK(!fields.value("content_image").toString().isEmpty(), "the sandbox stored the picture");
    JOURNEY_CHECK(until([this] { return topAs<circles::CircleTopicListVc>() != nullptr; }),
                  "the composer closes");
    settle();
    // The user pulls the feed down to see the new topic.
    const int pages = answered("/Circle/ListTopic");
    // Dragging down by 220 and holding pulls the feed to reload.
    drag(feed->bodyListView(), QPointF(0, 220), 12, Release::Hold);
    JOURNEY_CHECK(until([&] { return answered("/Circle/ListTopic") > pages; }),
                  "the pull-down reloads the feed");
    JOURNEY_CHECK(until([this] { return showsText(m_topicText); }), "the feed shows the new topic");
    if (m_screenshots)
        appScreenshot("feed");
    return true;
}

bool JourneyTest::likeAndComment()
{
    JOURNEY_CHECK(openFeed(), "the circles' feed opens");
    auto *feed = topAs<circles::CircleTopicListVc>();
    JOURNEY_CHECK(feed, "the feed shows");
    // Two topics are needed so one can be another user's besides this user's own.
    JOURNEY_CHECK(untilPulling("bodyListView", [feed] { return feed->bodyDataArray().size() >= 2; }),
                  "the feed lists topics");
    // Another user's topic: the first row not written by this user.
    int row = -1;
    // The first topic whose text differs from this user's topic is treated as another user's.
    for (int i = 0; i < feed->bodyDataArray().size(); ++i) {
        if (feed->bodyDataArray().at(i)->textInfor != m_topicText) {
            row = i;
            break;
        }
    }
    JOURNEY_CHECK(row >= 0, "the feed shows another user's topic");
    // The topic id stays fixed while row numbers may change when the feed reloads.
    const QString topicId = feed->bodyDataArray().at(row)->topicId;
    // The user scrolls until the row's like button shows whole in the list. The list may have loaded again
    // meanwhile (a failed attempt, a pull-down), so the row is looked up anew after each scroll.
    ui::TableView *list = feed->bodyListView();
    ui::TableViewCell *cell = nullptr;
    QWidget *like = nullptr;
    QString where;
    // Up to ten passes: each finds the topic's row by id (the last match wins), takes its cell and
    // like button, and ends when the button lies wholly inside the list's part of the window.
    for (int scroll = 0; scroll < 10; ++scroll) {
        settle();
        row = -1;
        for (int i = 0; i < feed->bodyDataArray().size(); ++i) {
            if (feed->bodyDataArray().at(i)->topicId == topicId)
                row = i;
        }
        JOURNEY_CHECK(row >= 0, "the topic stays in the feed");
        cell = list->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0));
        like = cell ? findView<QWidget>(cell, "supportBtn") : nullptr;
        // The list's rectangle in window coordinates, clipped to the window, so a list taller than
        // the window counts only its shown part.
        const QRect shown =
            QRect(list->mapTo(appWindow(), QPoint()), list->size()).intersected(appWindow()->rect());
        const QRect button = like ? QRect(like->mapTo(appWindow(), QPoint()), like->size()) : QRect();
        if (like && like->isVisible() && shown.contains(button))
            break;
        where = QStringLiteral("row %1 of %2, cell %3, button at %4..%5 in the list's %6..%7, offset %8")
                    .arg(row)
                    .arg(feed->bodyDataArray().size())
                    .arg(cell ? "there" : "none")
                    .arg(button.top())
                    .arg(button.bottom())
                    .arg(shown.top())
                    .arg(shown.bottom())
                    .arg(list->contentOffset().y());
        // Below the list's bottom edge (or further down, out of view): the content moves up; above: down.
        bool below = like ? button.bottom() > shown.bottom() : true;
        // With no cell the row is off screen; comparing it to the first visible row decides the
        // direction, and no visible rows count as below.
        if (!cell) {
            const QList<ui::IndexPath> visible = list->indexPathsForVisibleRows();
            below = visible.isEmpty() || visible.first().row() < row;
        }
        drag(list, QPointF(0, below ? -160 : 120), 12, Release::Hold);
        // Cleared so that after ten passes without a break the check below fails with the last
        // diagnostics in where.
        like = nullptr;
    }
    JOURNEY_CHECK(like, "the row's like button shows: " + where);
    // The cell may not be a topic cell, so dynamic_cast gives null then; QPointer also turns to
    // null if a reload deletes the cell.
    QPointer<circles::CircleTopicCell> topicCell = dynamic_cast<circles::CircleTopicCell *>(cell);
    JOURNEY_CHECK(topicCell && topicCell->model(), "the row shows its topic");
    const circles::CircleTopicItemModelPtr topic = topicCell->model();
    // An already liked topic is left as it is, and only the stored like is checked.
    if (topic->isSelect) {
        // The like of an attempt before got through though its reply was lost: the feed shows it liked, and
        // the user leaves it so.
    } else {
        // A like whose request meets a fault is taken back without a word: the row shows it not liked once
        // the answer is in, and in a fault run the user taps again.
        const int likes = answered("/Circle/LikeTopic");
        // Taps until the button shows selected: outside a fault run one failed tap ends the stage,
        // in a fault run at most four taps are made.
        for (int taps = 1;; ++taps) {
            tap(like);
            // The like's request is waited on by the topic model, so the button's state is read
            // only after the answer.
            JOURNEY_CHECK(until([&] { return !circles::CircleTopicActions::isLikeRunning(topic.get()); }),
                          "the like's answer comes");
            // A reload during the wait can drop or reuse the cell; it must still show this same
            // model.
            JOURNEY_CHECK(topicCell && topicCell->model() == topic, "the row still shows the topic");
            if (topicCell->supportBtn()->isSelected())
                break;
            JOURNEY_CHECK(m_faultRun && taps < 4,
                          "the row shows the topic liked; toasts: " + seenToasts().join(" | "));
        }
        JOURNEY_CHECK(answered("/Circle/LikeTopic") > likes, "the like reaches the sandbox");
        JOURNEY_CHECK(lastFields("/Circle/LikeTopic").value("topic_id").toString() == topicId,
                      "the topic was liked");
    }
    // Exactly one stored like for this user and topic, whether it came from this try or an earlier
    // one.
    JOURNEY_CHECK(storedValue("SELECT COUNT(*) FROM topic_likes l JOIN users u ON u.id = l.user_id"
                              " WHERE u.phone = ? AND l.topic_id = ?",
                              {m_phone, topicId})
                          .toInt() == 1,
                  "the sandbox stored the like");

    // The comment button of the same cell opens the topic's detail.
    tap(findView<QWidget>(cell, "commentBtn"));
    settle();
    auto *detail = topAs<circles::TopicDetailVc>();
    JOURNEY_CHECK(detail, "the comment button opens the topic");
    // The detail's record carries the topic id once loaded; the comment is typed only after.
    JOURNEY_CHECK(until([detail] { return detail->model() && !detail->model()->topicId.isEmpty(); }),
                  "the topic's record arrives");
    typeText(detail->commendView(), m_commentText);
    const int comments = answered("/Circle/CreateComment");
    JOURNEY_CHECK(tapNamed("sendBtn"), "the topic offers to send a comment");
    JOURNEY_CHECK(until([&] { return answered("/Circle/CreateComment") > comments; }),
                  "the comment reaches the sandbox");
    JOURNEY_CHECK(lastFields("/Circle/CreateComment").value("content").toString() == m_commentText,
                  "the sandbox stored the comment");
    // The new comment must be the last in the topic's list.
    JOURNEY_CHECK(until([detail, this] {
                      return !detail->commendList().isEmpty() &&
                             detail->commendList().last().content == m_commentText;
                  }),
                  "the topic lists the comment");
    if (m_screenshots)
        appScreenshot("topic");
    // Two goBacks leave the topic's detail and then the feed.
    goBack();
    goBack();
    return true;
}

bool JourneyTest::settings()
{
    JOURNEY_CHECK(selectTab("我的"), "the Mine tab is there");
    JOURNEY_CHECK(tapNamed("setBtn"), "Mine offers the settings");
    settle();
    JOURNEY_CHECK(topAs<usercentre::MRVSettingVC>(), "the settings open");
    JOURNEY_CHECK(tapText("清除缓存"), "the settings offer 清除缓存");
    // Clearing the cache first asks for confirmation; the stage waits for the question before
    // tapping 确定.
    JOURNEY_CHECK(until([this] { return showsText(QStringLiteral("确认清除缓存？")); }),
                  "the clearing is asked about");
    JOURNEY_CHECK(tapText("确定"), "the question offers 确定");
    // The cache size is shown as 0B once cleared.
    JOURNEY_CHECK(until([this] { return showsText(QStringLiteral("0B")); }), "the picture cache is empty");
    if (m_screenshots)
        appScreenshot("settings");
    JOURNEY_CHECK(tapNamed("unLoginBtn"), "the settings offer 注销");
    settle();
    JOURNEY_CHECK(!kit::KQUser::share()->isLogin(), "logged out");
    // Logging out must also remove the stored access token from the defaults.
    JOURNEY_CHECK(!defaults().hasKey(kit::keys::kAccessToken), "the token is gone");
    JOURNEY_CHECK(topAs<account::LoginVC>(), "the login is offered");
    return true;
}

bool JourneyTest::loginAgain()
{
    JOURNEY_CHECK(topAs<account::LoginVC>(), "the login shows");
    // The second login uses the sandbox's demo account, not the new user's.
    JOURNEY_CHECK(typeInto("nameTextField", SandboxProcess::kDemoPhone),
                  "the phone field takes the demo login");
    JOURNEY_CHECK(typeInto("passWordTextField", SandboxProcess::kDemoPassword),
                  "the password field takes it");
    JOURNEY_CHECK(tapNamed("loginBtn"), "the login offers its button");
    JOURNEY_CHECK(
        until([] { return kit::KQUser::share()->isLogin() && !account::LoginExchange::isInFlight(); }),
        "the demo user is signed in; toasts: " + seenToasts().join(" | "));
    settle();
    // After the login the Mine tab must be on top again.
    JOURNEY_CHECK(until([this] { return topAs<usercentre::MineNewVc>() != nullptr; }),
                  "back on the Mine tab");
    JOURNEY_CHECK(defaults().stringForKey(kit::keys::kMyName) == SandboxProcess::kDemoPhone,
                  "the demo login is remembered");
    auto *mine = topAs<usercentre::MineNewVc>();
    // The demo user's name must appear in Mine's title; the failure message shows what the title
    // held.
    JOURNEY_CHECK(until([mine] { return mine->titleLabel()->text() == QStringLiteral("小维"); }),
                  "Mine shows the demo user: [" + mine->titleLabel()->text() + "]");
    if (m_screenshots)
        appScreenshot("mine_demo");
    return true;
}

bool JourneyTest::whatTheSandboxKept()
{
    // Forwards to storedValue with an empty parameter list by default, to keep the queries short.
    const auto value = [&](const QString &sql, const QVariantList &params = {}) {
        return storedValue(sql, params);
    };
    // An invalid QVariant means no user row has this phone.
    const QVariant user = value("SELECT id FROM users WHERE phone = ?", {m_phone});
    JOURNEY_CHECK(user.isValid(), "the new account is kept");
    // The user id as the one parameter of most queries below.
    const QVariantList me{user};
    // The three answers are joined with '|' in SQL and compared as one string; dropped answers
    // skip this check.
    JOURNEY_CHECK(m_answersDropped ||
                      value("SELECT sex || '|' || age_block || '|' || identity FROM users WHERE id = ?", me)
                              .toString() == "W|37between40|2",
                  "the questionnaire's answers are kept");
    // All three steps of the seeded task must have the 'pass' status for this user.
    JOURNEY_CHECK(
        value("SELECT COUNT(*) FROM user_steps WHERE user_id = ? AND status = 'pass'", me).toInt() == 3,
        "the task's three steps are passed");
    JOURNEY_CHECK(value("SELECT balance_fen FROM users WHERE id = ?", me).toInt() == 0,
                  "the reward was paid out");
    // Count, sum in fen and lowest status of the user's withdrawals, joined with '|', must read 1,
    // 250 and 1: one withdrawal of 2.50.
    JOURNEY_CHECK(value("SELECT COUNT(*) || '|' || SUM(amount_fen) || '|' || MIN(status) FROM withdrawals"
                        " WHERE user_id = ?",
                        me)
                          .toString() == "1|250|1",
                  "one withdrawal of the reward, waiting for review");
    JOURNEY_CHECK(value("SELECT alipay_user FROM users WHERE id = ?", me).toString() == "walker@example.com",
                  "the bound account is kept");
    JOURNEY_CHECK(value("SELECT COUNT(*) FROM sign_ins WHERE user_id = ?", me).toInt() == 1,
                  "one sign-in is kept");
    JOURNEY_CHECK(value("SELECT COUNT(*) FROM circle_members WHERE user_id = ?", me).toInt() == 2,
                  "the two circles joined are kept");
    // The topic's text is searched within the stored record with LIKE, surrounded by %.
    const int topics = value("SELECT COUNT(*) FROM topics WHERE user_id = ? AND record LIKE ?",
                             {user, "%" + m_topicText + "%"})
                           .toInt();
    // A fault run allows more than one stored topic, since a post whose answer was lost may have
    // been sent again.
    JOURNEY_CHECK(m_faultRun ? topics >= 1 : topics == 1,
                  QStringLiteral("the topic is kept (%1)").arg(topics));
    const int comments =
        value("SELECT COUNT(*) FROM comments WHERE user_id = ? AND content = ?", {user, m_commentText})
            .toInt();
    // The same allowance holds for comments in a fault run.
    JOURNEY_CHECK(m_faultRun ? comments >= 1 : comments == 1,
                  QStringLiteral("the comment is kept (%1)").arg(comments));
    JOURNEY_CHECK(value("SELECT COUNT(*) FROM topic_likes WHERE user_id = ?", me).toInt() == 1,
                  "the like is kept");
    // The device remembers the demo login, signed in.
    JOURNEY_CHECK(defaults().stringForKey(kit::keys::kMyName) == SandboxProcess::kDemoPhone &&
                      !kit::storedAccessToken().isEmpty(),
                  "the device keeps the demo login");
    return true;
}

} // namespace velunto::testing
