#include "account/BirthTimeVC.h"
#include "account/FindOldPwFirstVC.h"
#include "account/FindOldPwSecondVC.h"
#include "account/JobVC.h"
#include "account/KQModifyPassword.h"
#include "account/LoginVC.h"
#include "account/ModifyNickNameVc.h"
#include "account/ModifyUserInforVC.h"
#include "account/RegistVC.h"
#include "account/SelectInforVC.h"
#include "account/SexVC.h"
#include "app/KQTabBarViewController.h"
#include "app/StartVC.h"
#include "circles/CircleSearchFirstVc.h"
#include "circles/CircleSelectModel.h"
#include "circles/CircleSelectVc.h"
#include "circles/CircleTopicItemModel.h"
#include "circles/CircleTopicListVc.h"
#include "circles/JoinedCircles.h"
#include "circles/MyCircleNewInforVc.h"
#include "circles/SelectCircleVc.h"
#include "circles/TheCircleHomeVc.h"
#include "circles/TopicDetailVc.h"
#include "circles/WriteTopicVc.h"
#include "kit/KQNavigationController.h"
#include "kit/KQWebViewVC.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"
#include "support/screen/ScreenTest.h"
#include "tasks/FindNewTaskListVc.h"
#include "tasks/FindVc.h"
#include "tasks/HomeNewVc.h"
#include "tasks/MsgCenterVC.h"
#include "tasks/NewUserHomeVc.h"
#include "tasks/NewUserTaskDetailVC.h"
#include "tasks/PassReportDetailVc.h"
#include "tasks/PostReportNewVC.h"
#include "tasks/ShareTaskDetailVC.h"
#include "tasks/TaskDetailVC.h"
#include "tasks/TaskInforVC.h"
#include "usercentre/DepostVC.h"
#include "usercentre/FixAliPay.h"
#include "usercentre/KQTalkFieldController.h"
#include "usercentre/MRVSettingVC.h"
#include "usercentre/MineNewVc.h"
#include "usercentre/MyPurseVC.h"
#include "usercentre/PurseHistoryVC.h"
#include "usercentre/QianDaoVC.h"
#include "usercentre/ReguestVC.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <functional>

namespace velunto::testing {
namespace {

// Who is signed in for a picture.
enum class Who { Nobody, Demo, NoProgress };

// One picture of the tour: a screen in a state. Adding a screen is adding a line to kShots.
struct Shot
{
    const char *screen; // the class
    const char *state;  // "content", "empty", "error"
    Who who;
    std::function<ui::ViewController *()> make;
    // Faults in force while the screen loads: path and spec.
    QList<QPair<QString, QJsonObject>> faults = {};
    // Shown as the window's root as it is (not inside a navigation stack).
    bool asRoot = false;
};

// The two circles the demo user has joined, as the joining screen stores them.
void storeJoinedCircles()
{
    circles::JoinedCircles::store(
        {QVariantMap{{"id", 3}, {"title", "下班闲聊"}, {"logo", "seed_circle_3.png"}},
         QVariantMap{{"id", 1}, {"title", "赚钱小技巧"}, {"logo", "seed_circle_1.png"}}});
}

// The proof form (or its read-only twin) of the registration task's proof step, with `userData` handed in.
template <typename Form> ui::ViewController *proofForm(const QVariantMap &userData)
{
    auto *form = new Form;
    form->stepId = QStringLiteral("10012");
    form->minCount = 1;
    form->collectUserInfos = QVariantList{QVariantMap{
        {"key", "nickname"}, {"inputType", "input"}, {"prompt", QStringLiteral("请填写注册时的昵称")}}};
    form->userData = userData;
    return form;
}

template <typename T> std::function<ui::ViewController *()> plain()
{
    return [] { return new T; };
}

const QJsonObject kServerError{{"status", 500}};

const QList<Shot> &shots()
{
    static const QList<Shot> all = {
        // The shell.
        {"StartVC", "content", Who::Nobody, plain<app::StartVC>()},
        {"KQTabBarViewController", "content", Who::Demo, plain<app::KQTabBarViewController>(), {}, true},
        // Account.
        {"LoginVC", "content", Who::Nobody, plain<account::LoginVC>()},
        {"RegistVC", "content", Who::Nobody, plain<account::RegistVC>()},
        {"SexVC", "content", Who::Nobody, plain<account::SexVC>()},
        {"BirthTimeVC", "content", Who::Nobody, plain<account::BirthTimeVC>()},
        {"JobVC", "content", Who::Nobody, plain<account::JobVC>()},
        {"FindOldPwFirstVC", "content", Who::Nobody, plain<account::FindOldPwFirstVC>()},
        {"FindOldPwSecondVC", "content", Who::Nobody, plain<account::FindOldPwSecondVC>()},
        {"KQModifyPassword", "content", Who::Demo, plain<account::KQModifyPassword>()},
        {"ModifyUserInforVC", "content", Who::Demo, plain<account::ModifyUserInforVC>()},
        {"ModifyNickNameVc", "content", Who::Demo,
         [] {
             auto *screen = new account::ModifyNickNameVc;
             screen->setName(QStringLiteral("小维"));
             return screen;
         }},
        {"SelectInforVC", "content", Who::Demo,
         [] {
             auto *screen = new account::SelectInforVC;
             account::ModifyUserInforVC lists;
             screen->setTitle(QStringLiteral("职业"));
             screen->setIsSHowBack(true);
             screen->setDataSource(lists.identifyList());
             screen->setSelectText(QStringLiteral("上班族"));
             return screen;
         }},
        // Tasks.
        {"HomeNewVc", "content", Who::Demo, plain<tasks::HomeNewVc>()},
        {"HomeNewVc",
         "error",
         Who::Demo,
         plain<tasks::HomeNewVc>(),
         {{"/Task/List", kServerError}, {"/Spread/BannerDataList", kServerError}}},
        {"FindVc", "content", Who::Demo, plain<tasks::FindVc>()},
        {"NewUserHomeVc", "content", Who::Demo, plain<tasks::NewUserHomeVc>()},
        {"TaskDetailVC", "content", Who::Demo,
         [] {
             auto *screen = new tasks::TaskDetailVC;
             screen->setTaskData({{"id", 1001}});
             return screen;
         }},
        {"TaskDetailVC",
         "error",
         Who::Demo,
         [] {
             auto *screen = new tasks::TaskDetailVC;
             screen->setTaskData({{"id", 1001}});
             return screen;
         },
         {{"/Task/taskDetail", kServerError}}},
        {"NewUserTaskDetailVC", "content", Who::Demo,
         [] {
             auto *screen = new tasks::NewUserTaskDetailVC;
             screen->setTaskId(tasks::NewUserHomeVc::kGuidedTaskId);
             screen->setTaskWebUrl(ScreenTest::sandbox().apiBase() + "/Task/Step/id/" +
                                   tasks::NewUserHomeVc::kGuidedTaskId);
             return screen;
         }},
        {"FindNewTaskListVc", "content", Who::Demo,
         [] {
             auto *screen = new tasks::FindNewTaskListVc;
             screen->setTitle(QStringLiteral("高额佣金"));
             screen->setIdString(QStringLiteral("2"));
             return screen;
         }},
        {"PostReportNewVC", "empty", Who::Demo, [] { return proofForm<tasks::PostReportNewVC>({}); }},
        {"PostReportNewVC", "content", Who::Demo,
         [] {
             return proofForm<tasks::PostReportNewVC>(
                 {{"nickname", "走走"}, {"imagePath", "seed_topic_4_1.jpg|seed_topic_4_2.jpg"}});
         }},
        {"PassReportDetailVc", "content", Who::Demo,
         [] {
             return proofForm<tasks::PassReportDetailVc>(
                 {{"nickname", "走走"}, {"imagePath", "seed_topic_4_1.jpg|seed_topic_4_2.jpg"}});
         }},
        {"ShareTaskDetailVC", "content", Who::Demo,
         [] {
             auto *screen = new tasks::ShareTaskDetailVC;
             screen->urlString = ScreenTest::sandbox().apiBase() + "/pages/share/1001";
             screen->stepId = QStringLiteral("10013");
             screen->taskTitle = QStringLiteral("悦读新人礼包");
             screen->taskDesc = QStringLiteral("注册就送7天会员，快来一起读书吧");
             screen->shareImageUrl = ScreenTest::sandbox().cdnBase() + "/seed_task_1001.png";
             return screen;
         }},
        {"TaskInforVC", "content", Who::Demo, plain<tasks::TaskInforVC>()},
        {"TaskInforVC", "empty", Who::NoProgress, plain<tasks::TaskInforVC>()},
        {"MsgCenterVC", "content", Who::Demo, plain<tasks::MsgCenterVC>()},
        {"MsgCenterVC", "empty", Who::NoProgress, plain<tasks::MsgCenterVC>()},
        // The user centre.
        {"MineNewVc", "content", Who::Demo, plain<usercentre::MineNewVc>()},
        {"MyPurseVC", "content", Who::Demo, plain<usercentre::MyPurseVC>()},
        {"MyPurseVC",
         "error",
         Who::Demo,
         plain<usercentre::MyPurseVC>(),
         {{"/User/GetUserBonus", kServerError}}},
        {"DepostVC", "content", Who::Demo, plain<usercentre::DepostVC>()},
        {"FixAliPay", "content", Who::Demo, plain<usercentre::FixAliPay>()},
        {"PurseHistoryVC", "content", Who::Demo, plain<usercentre::PurseHistoryVC>()},
        {"PurseHistoryVC", "empty", Who::NoProgress, plain<usercentre::PurseHistoryVC>()},
        {"QianDaoVC", "content", Who::Demo, plain<usercentre::QianDaoVC>()},
        {"MRVSettingVC", "content", Who::Demo, plain<usercentre::MRVSettingVC>()},
        {"ReguestVC", "content", Who::Demo, plain<usercentre::ReguestVC>()},
        {"KQTalkFieldController", "content", Who::Demo, plain<usercentre::KQTalkFieldController>()},
        // Circles.
        {"CircleSelectVc", "content", Who::NoProgress, plain<circles::CircleSelectVc>()},
        {"CircleTopicListVc", "content", Who::Demo, plain<circles::CircleTopicListVc>()},
        {"CircleTopicListVc",
         "error",
         Who::Demo,
         plain<circles::CircleTopicListVc>(),
         {{"/Circle/ListTopic", kServerError}}},
        {"TopicDetailVc", "content", Who::Demo,
         [] {
             auto *screen = new circles::TopicDetailVc;
             auto model = std::make_shared<circles::CircleTopicItemModel>();
             model->topicId = QStringLiteral("1");
             screen->setModel(model);
             return screen;
         }},
        {"WriteTopicVc", "content", Who::Demo,
         [] {
             storeJoinedCircles();
             return new circles::WriteTopicVc;
         }},
        {"SelectCircleVc", "content", Who::Demo,
         [] {
             auto *screen = new circles::SelectCircleVc;
             QList<circles::CircleSelectModel> circles;
             for (const auto &[id, title] : {std::pair{"3", "下班闲聊"}, std::pair{"1", "赚钱小技巧"}}) {
                 circles::CircleSelectModel model;
                 model.postKey = QString::fromUtf8(id);
                 model.title = QString::fromUtf8(title);
                 model.iconUrl = QStringLiteral("seed_circle_%1.png").arg(id);
                 circles << model;
             }
             screen->setBodyDatas(circles);
             screen->setCurrentModel(circles.first());
             return screen;
         }},
        {"TheCircleHomeVc", "content", Who::Demo, plain<circles::TheCircleHomeVc>()},
        {"CircleSearchFirstVc", "content", Who::Demo, plain<circles::CircleSearchFirstVc>()},
        {"MyCircleNewInforVc", "content", Who::Demo, plain<circles::MyCircleNewInforVc>()},
        // The kit's web page.
        {"KQWebViewVC", "content", Who::Demo,
         [] {
             auto *screen = new kit::KQWebViewVC;
             screen->setNvTitleStr(QStringLiteral("夏日活动"));
             screen->setUrlStr(ScreenTest::sandbox().apiBase() + "/pages/activity/summer");
             return screen;
         }},
    };
    return all;
}

// The tour: every screen at both phone sizes, into $VELUNTO_TOUR_DIR, with an index.html.
class TourTest : public ScreenTest
{
protected:
    // Handles replies and the clock until the sandbox has had no new request for a while.
    void settleNetwork()
    {
        qsizetype seen = -1;
        for (int round = 0; round < 30; ++round) {
            const qsizetype now = sandbox().requests().size();
            if (now == seen && round > 3)
                break;
            seen = now;
            waitFor([] { return false; }, 150);
            advance(60);
        }
        advance(400);
        waitFor([] { return false; }, 100);
    }
};

TEST_F(TourTest, EveryScreenAtBothSizes)
{
    // About a minute and a half of pictures: scripts/tour asks for it, the CI run leaves it out.
    const QString folder = QProcessEnvironment::systemEnvironment().value("VELUNTO_TOUR_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VELUNTO_TOUR_DIR (scripts/tour does) to take the tour";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QList<QSizeF> sizes{{375, 667}, {320, 568}};
    QString rows;
    for (const Shot &shot : shots()) {
        QString cells;
        for (const QSizeF &size : sizes) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2 %3").arg(shot.screen, shot.state).arg(size.width()).toStdString());
            TearDown();
            SetUp();
            setScreenSize(size);
            if (shot.who == Who::Demo) {
                ASSERT_TRUE(storeLogin());
            } else if (shot.who == Who::NoProgress) {
                ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
            }
            for (const auto &[path, spec] : shot.faults)
                ASSERT_TRUE(sandbox().setFault(path, spec));
            ui::ViewController *screen = shot.make();
            if (shot.asRoot)
                showRoot(screen);
            else
                show(screen);
            settleNetwork();
            const QString file = QStringLiteral("%1_%2_%3x%4.png")
                                     .arg(shot.screen, shot.state)
                                     .arg(int(size.width()))
                                     .arg(int(size.height()));
            ASSERT_TRUE(window().grab().save(folder + "/" + file));
            cells += QStringLiteral("<td><img src=\"%1\" width=\"%2\"><br>%3x%4</td>")
                         .arg(file)
                         .arg(int(size.width()))
                         .arg(int(size.width()))
                         .arg(int(size.height()));
            sandbox().clearFaults();
        }
        rows += QStringLiteral("<tr><th>%1<br><small>%2</small></th>%3</tr>\n")
                    .arg(shot.screen, shot.state, cells);
    }
    QFile index(folder + "/index.html");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write(QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Velunto: every screen</title>\n"
                               "<style>body{font-family:sans-serif}th{text-align:left;vertical-align:top;"
                               "padding-right:1em}td{vertical-align:top;text-align:center;padding:4px}"
                               "img{border:1px solid #ccc}</style>\n<table>\n%1</table>\n")
                    .arg(rows)
                    .toUtf8());
}

} // namespace
} // namespace velunto::testing
