#include "JourneyFixture.h"
#include "TourIndex.h"

#include "account/BirthTimeVC.h"
#include "account/FindOldPwSecondVC.h"
#include "account/JobVC.h"
#include "account/PerfectInforVC.h"
#include "account/SexVC.h"
#include "circles/CircleTapImageView.h"
#include "circles/JoinedCircles.h"
#include "circles/WriteTopicVc.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/widgets/HeaderRereshView.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/FormRequest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/services/PushClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/RefreshControl.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/web/WebPageDrag.h"
#include "platform/ui/web/WebView.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "tasks/NewUserHomeVc.h"
#include "tasks/NewUserTaskDetailVC.h"
#include "tasks/PassReportDetailVc.h"
#include "tasks/PostReportNewVC.h"
#include "tasks/ShareTaskDetailVC.h"
#include "tasks/TaskDetailVC.h"
#include "tasks/TaskItemCell.h"
#include "usercentre/AlipayAccount.h"
#include "usercentre/DepostVC.h"
#include "usercentre/FrameAnimation.h"
#include "usercentre/KQShopVC.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

namespace velunto::testing {
namespace {

class TourTest;

// Who is signed in for a picture: nobody, the demo user, a user who has done no task, a user who has
// not chosen a nickname.
enum class Who { Nobody, Demo, NoProgress, NoNickname };

// One thing the user does on the way to a picture; false when it could not be done.
using Step = std::function<bool(TourTest &)>;

// One picture of the tour: a screen in a state, reached as a user reaches it. The app is launched (on the
// tabs when someone is signed in, else on the start screen) and the steps are taken one after the other,
// the app coming to rest after each. Adding a screen is adding a line to shots().
struct Shot
{
    const char *screen; // the class
    const char *state;  // "content", "empty", "error"...
    Who who;
    QList<Step> steps;
    // Runs before the launch: what the app would have stored by then.
    std::function<void()> before = {};
    // On a sandbox of its own, for a screen whose visit changes the data (messages read...).
    bool ownSandbox = false;
};

// The tour: every screen at both phone sizes, into $VELUNTO_TOUR_DIR, with an index.html.
class TourTest : public JourneyFixture
{
public:
    using JourneyFixture::app;
    using JourneyFixture::appWindow;
    using JourneyFixture::selectTab;
    using JourneyFixture::tapNamed;
    using JourneyFixture::tapText;
    using JourneyFixture::top;
    using JourneyFixture::topAs;
    using JourneyFixture::topNavigation;
    using JourneyFixture::typeInto;
    using JourneyFixture::until;

    // Waits for every reply and picture and moves the clock until nothing moves by itself any more: no
    // request, picture or page on its way, no refresh, no loading bar, no scrolling, transition or
    // animation under way. False (with a failure that says what still moves) when that never comes.
    bool rest();

    // Fills the photo library the pickers show with a few pictures.
    bool fillAlbum();
    // Holds the mouse on the picture at the top of the task's step page for as long as a long press
    // takes, then lets go, as a user saving the picture does.
    bool holdOnStepPicture();
    // Ticks the picture `index` in the open photo picker once it shows its pictures.
    bool tickPhoto(int index);

protected:
    void SetUp() override
    {
        JourneyFixture::SetUp();
        // The operator's contacts and the other settings of the shipped file, then this test's sandbox.
        auto &config = foundation::Config::shared();
        const QString apiBase = config.value(kit::config::kApiBase);
        for (const QString &key :
             {kit::config::kCustomerQq, kit::config::kQqGroup, kit::config::kWeiboAccount,
              kit::config::kJoinUs, kit::config::kLegalNotice, kit::config::kShareAppKey}) {
            config.setValue(key, shipped().value(key));
        }
        // The official site is the sandbox's own page, wherever the sandbox listens.
        config.setValue(kit::config::kOfficialSite, apiBase + QStringLiteral("/site/"));
    }

private:
    static const QHash<QString, QString> &shipped();
    bool networkQuiet() const;
    bool pagesPainted();
    QString restless() const;
    // What `script` evaluates to in `page` (invalid when the page never answered).
    static QVariant pageAnswer(ui::WebView *page, const QString &script);
};

const QHash<QString, QString> &TourTest::shipped()
{
    static const QHash<QString, QString> values = [] {
        QHash<QString, QString> read;
        QFile file(QStringLiteral(VELUNTO_SOURCE_DIR "/resources/velunto.conf"));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
                if (line.startsWith(';') || !line.contains('='))
                    continue;
                read.insert(line.section('=', 0, 0).trimmed(), line.section('=', 1).trimmed());
            }
        }
        return read;
    }();
    return values;
}

// True when every pixel of `image` has the colour of the first.
bool isBlank(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull())
        return true;
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

// The controllers whose views are in `window`, its root's first.
QList<QObject *> controllersIn(ui::Window *window)
{
    QList<QObject *> found;
    QSet<QObject *> seen;
    for (ui::View *view : window->findChildren<ui::View *>()) {
        QObject *controller = view->owningController();
        if (controller && !seen.contains(controller)) {
            seen.insert(controller);
            found << controller;
        }
    }
    return found;
}

bool TourTest::networkQuiet() const
{
    if (!net::HttpClient::allRequests().isEmpty() || !net::ImageLoader::shared().isIdle())
        return false;
    ui::Window *window = appWindow();
    if (!window)
        return true;
    for (QObject *controller : controllersIn(window)) {
        if (auto *screen = qobject_cast<kit::KQBaseViewContrller *>(controller);
            screen && !screen->httpArray().isEmpty())
            return false;
    }
    for (ui::WebView *page : window->findChildren<ui::WebView *>()) {
        if (page->isLoadPending())
            return false;
    }
    return true;
}

QString TourTest::restless() const
{
    ui::Window *window = appWindow();
    if (!window)
        return QStringLiteral("no window");
    QStringList moving;
    for (const net::HttpRequestInfo &request : net::HttpClient::allRequests())
        moving << QStringLiteral("request %1").arg(request.url.path());
    if (!net::ImageLoader::shared().isIdle())
        moving << QStringLiteral("pictures loading");
    for (QObject *controller : controllersIn(window)) {
        if (auto *screen = qobject_cast<kit::KQBaseViewContrller *>(controller);
            screen && !screen->httpArray().isEmpty())
            moving << QStringLiteral("form request of %1").arg(controller->metaObject()->className());
        for (auto *transition : controller->findChildren<ui::ViewControllerTransition *>()) {
            if (transition->isRunning())
                moving << QStringLiteral("transition of %1").arg(controller->metaObject()->className());
        }
        if (!controller->findChildren<usercentre::FrameAnimation *>().isEmpty())
            moving << QStringLiteral("animation of %1").arg(controller->metaObject()->className());
    }
    for (auto *transition : window->findChildren<ui::ViewControllerTransition *>()) {
        if (transition->isRunning())
            moving << QStringLiteral("transition in a view");
    }
    for (ui::WebView *page : window->findChildren<ui::WebView *>()) {
        if (page->isLoadPending())
            moving << QStringLiteral("page loading");
    }
    for (ui::RefreshControl *control : window->findChildren<ui::RefreshControl *>()) {
        if (control->isRefreshing())
            moving << QStringLiteral("refreshing");
    }
    for (ui::ScrollView *list : window->findChildren<ui::ScrollView *>()) {
        if (list->isAnimating())
            moving << QStringLiteral("scrolling %1").arg(list->objectName());
    }
    for (kit::HeaderRereshView *bar : window->findChildren<kit::HeaderRereshView *>()) {
        if (bar->isRunning())
            moving << QStringLiteral("loading bar");
    }
    return moving.join(QStringLiteral(", "));
}

bool TourTest::pagesPainted()
{
    // The engine paints a page in its own time: two animation frames of the page after its load, it has
    // drawn what the load brought.
    QList<QPointer<ui::WebView>> pages;
    for (ui::WebView *page : appWindow()->findChildren<ui::WebView *>()) {
        if (page->hasDocument() && isShowingIn(page, appWindow()))
            pages << page;
    }
    for (const QPointer<ui::WebView> &page : pages) {
        page->evaluateJavaScript(
            QStringLiteral("window.tourPainted = false; requestAnimationFrame(() => "
                           "requestAnimationFrame(() => { window.tourPainted = true; }));"),
            page);
        // Asks again once each answer is in; the answers outlive this wait, so they share their state.
        struct Asking
        {
            bool painted = false;
            bool waiting = false;
        };
        auto asking = std::make_shared<Asking>();
        const bool answered = waitFor([&] {
            if (!page)
                return true;
            if (!asking->waiting && !asking->painted) {
                asking->waiting = true;
                page->evaluateJavaScript(QStringLiteral("window.tourPainted === true"), page,
                                         [asking](const QVariant &result) {
                                             asking->waiting = false;
                                             asking->painted = result.toBool();
                                         });
            }
            return asking->painted;
        });
        if (!answered) {
            ADD_FAILURE() << "a page was never painted";
            return false;
        }
        // The frame the page drew reaches the window a moment later; a page that is blank indeed stays so.
        waitFor([&] { return !page || !isBlank(page->grab().toImage()); }, 5000);
    }
    return true;
}

bool TourTest::rest()
{
    // A push or presentation takes this long whatever else happens.
    constexpr int kAtLeastMs = ui::ViewControllerTransition::kDurationMs + 50;
    constexpr int kStepMs = 50;
    constexpr int kAtMostMs = 30000;
    int moved = 0;
    while (true) {
        if (!waitFor([this] { return networkQuiet(); })) {
            ADD_FAILURE() << "still loading: " << restless().toStdString();
            return false;
        }
        const QString moving = restless();
        if (moving.isEmpty() && moved >= kAtLeastMs)
            return pagesPainted();
        if (moved >= kAtMostMs) {
            ADD_FAILURE() << "still moving after " << kAtMostMs << " ms: " << moving.toStdString();
            return false;
        }
        advance(kStepMs);
        moved += kStepMs;
    }
}

QVariant TourTest::pageAnswer(ui::WebView *page, const QString &script)
{
    QObject context;
    bool answered = false;
    QVariant result;
    page->evaluateJavaScript(script, &context, [&](const QVariant &value) {
        result = value;
        answered = true;
    });
    waitFor([&] { return answered; });
    return result;
}

bool TourTest::fillAlbum()
{
    const QString folder = dataDir() + QStringLiteral("/album");
    if (!QDir().mkpath(folder))
        return false;
    // Hills under the sky at a few times of the day.
    const QList<std::pair<QColor, QColor>> skiesAndHills{
        {QColor("#8EC9F0"), QColor("#4F8A3A")}, {QColor("#F7B267"), QColor("#7A4E2D")},
        {QColor("#2E3B73"), QColor("#1E2A1E")}, {QColor("#C7E3F5"), QColor("#8FBF6A")},
        {QColor("#F28C8C"), QColor("#5C3D5E")}, {QColor("#A8D8C8"), QColor("#2F6B5A")},
        {QColor("#E9E4D0"), QColor("#9C8A5A")}};
    for (qsizetype i = 0; i < skiesAndHills.size(); ++i) {
        QImage picture(900, 600, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 600);
        sky.setColorAt(0, skiesAndHills.at(i).first.lighter(120));
        sky.setColorAt(1, skiesAndHills.at(i).first);
        painter.fillRect(picture.rect(), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 244, 200));
        painter.drawEllipse(QPointF(200 + 80 * i, 170), 60, 60);
        painter.setBrush(skiesAndHills.at(i).second);
        painter.drawEllipse(QPointF(250, 650), 500, 260);
        painter.setBrush(skiesAndHills.at(i).second.darker(125));
        painter.drawEllipse(QPointF(750, 680), 420, 240);
        painter.end();
        if (!picture.save(QStringLiteral("%1/IMG_20%2.jpg").arg(folder).arg(41 + i)))
            return false;
    }
    foundation::Config::shared().setValue(kit::config::kPhotosDir, folder);
    return true;
}

bool TourTest::holdOnStepPicture()
{
    auto *screen = topAs<tasks::TaskDetailVC>();
    ui::WebView *page = screen ? screen->webView() : nullptr;
    if (!page)
        return false;
    const QVariantList centre =
        pageAnswer(page, QStringLiteral("(function () { var r = document.getElementById('cover')"
                                        ".getBoundingClientRect(); return [r.left + r.width / 2,"
                                        " r.top + r.height / 2]; })()"))
            .toList();
    if (centre.size() != 2)
        return false;
    const QPoint inWindow = page->mapTo(appWindow(), QPoint(centre.at(0).toInt(), centre.at(1).toInt()));
    QWidget *surface = hitTest(appWindow(), inWindow);
    const QPoint at = surface->mapFrom(appWindow(), inWindow);
    // The engine passes the mouse on once it has learnt that the page listens: the pointer moves over the
    // picture until the page has seen it move.
    pageAnswer(page, QStringLiteral("if (window.tourMoves === undefined) { window.tourMoves = 0;"
                                    " document.addEventListener('mousemove', function () {"
                                    " ++window.tourMoves; }, true); }"));
    bool seen = false;
    for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
        QTest::mouseMove(surface, at + QPoint(attempt % 2, 0));
        seen =
            waitFor([&] { return pageAnswer(page, QStringLiteral("window.tourMoves > 0")).toBool(); }, 4000);
    }
    if (!seen)
        return false;
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    advance(ui::WebPageDrag::kPressHoldMs);
    const bool held = waitFor([screen] { return screen->isPressTimerRunning(); }, 10000);
    if (held)
        advance(tasks::TaskDetailVC::kLongPressMs);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at);
    return held && !visibleViews<ui::ActionSheet>(appWindow()).isEmpty();
}

bool TourTest::tickPhoto(int index)
{
    ui::PhotoPicker *picker = nullptr;
    for (QObject *controller : controllersIn(appWindow())) {
        if (auto *found = qobject_cast<ui::PhotoPicker *>(controller))
            picker = found;
    }
    if (!picker || !until([&] { return picker->photoNames().size() > index; }))
        return false;
    tap(picker->cellAt(index));
    return picker->selectedIndexes().contains(index);
}

// Steps.

Step tab(const char *title)
{
    return [title](TourTest &tour) { return tour.selectTab(QString::fromUtf8(title)); };
}

Step tapText(const char *text)
{
    return [text](TourTest &tour) { return tour.tapText(QString::fromUtf8(text)); };
}

Step tapNamed(const char *name)
{
    return [name](TourTest &tour) { return tour.tapNamed(QString::fromUtf8(name)); };
}

// Pushes what `make` builds over the top screen, as its opener does.
Step push(std::function<ui::ViewController *()> make)
{
    return [make](TourTest &tour) {
        ui::NavigationController *navigation = tour.topNavigation();
        if (!navigation)
            return false;
        navigation->pushViewController(make(), true);
        return true;
    };
}

// A sandbox switch for the requests that follow.
Step fault(const char *path, const QJsonObject &spec)
{
    return [path, spec](TourTest &tour) { return tour.server().setFault(QString::fromUtf8(path), spec); };
}

// Taps the first view of type T showing on the top screen.
template <typename T> Step tapFirst()
{
    return [](TourTest &tour) {
        ui::ViewController *screen = tour.top();
        const QList<T *> views = screen ? visibleViews<T>(screen->view()) : QList<T *>();
        if (views.isEmpty())
            return false;
        tap(views.first());
        return true;
    };
}

// Taps the first view named `name` showing on the top screen (the first row's, in a list).
Step tapFirstNamed(const char *name)
{
    return [name](TourTest &tour) {
        ui::ViewController *screen = tour.top();
        for (QWidget *view : screen ? visibleViews<QWidget>(screen->view()) : QList<QWidget *>()) {
            if (view->objectName() == QLatin1String(name)) {
                tap(view);
                return true;
            }
        }
        return false;
    };
}

const QJsonObject kServerError{{"status", 500}};
// The server's answer for a task it no longer offers.
const QJsonObject kTaskRefused{{"body", R"({"status":false,"data":[],"errMessage":"任务不存在"})"}};
const QJsonObject kTokenExpired{{"status", 401}, {"body", R"({"error":"expired_token"})"}};

// The proof form (or its read-only twin) of the registration task's proof step, with `userData` handed in,
// as the task's step sheet opens it.
template <typename Form> std::function<ui::ViewController *()> proofForm(const QVariantMap &userData)
{
    return [userData] {
        auto *form = new Form;
        form->stepId = QStringLiteral("10012");
        form->minCount = 1;
        form->collectUserInfos = QVariantList{QVariantMap{
            {"key", "nickname"}, {"inputType", "input"}, {"prompt", QStringLiteral("请填写注册时的昵称")}}};
        form->setIsSHowBack(true);
        form->userData = userData;
        return form;
    };
}

ui::ViewController *shareStep()
{
    auto *screen = new tasks::ShareTaskDetailVC;
    screen->urlString = ScreenTest::sandbox().apiBase() + "/pages/share/1001";
    screen->stepId = QStringLiteral("10013");
    screen->taskTitle = QStringLiteral("悦读新人礼包");
    screen->taskDesc = QStringLiteral("注册就送7天会员，快来一起读书吧");
    screen->shareImageUrl = ScreenTest::sandbox().cdnBase() + "/seed_task_1001.png";
    screen->setIsSHowBack(true);
    return screen;
}

// The two circles the demo user has joined, as the joining screen stores them from the circle list.
void storeJoinedCircles()
{
    circles::JoinedCircles::store({QVariantMap{{"id", 3},
                                               {"title", "下班闲聊"},
                                               {"logo", "seed_circle_3.png"},
                                               {"desc", "工作之余，聊聊生活里的小事"}},
                                   QVariantMap{{"id", 1},
                                               {"title", "赚钱小技巧"},
                                               {"logo", "seed_circle_1.png"},
                                               {"desc", "分享做任务的经验和省时窍门"}}});
}

// The questionnaire after a registration: pushed over the registration, it stays the only screen.
template <typename Page> Step questionnaire()
{
    return push([] { return new Page; });
}

// The profile form, filled in as a user does: 女, an area and a birthday as their sheets report them, 上班族.
const QList<Step> kToProfile{push([] { return new account::PerfectInforVC; }), tapNamed("sexBtn"),
                             tapText("上班族"), [](TourTest &tour) {
                                 auto *form = tour.topAs<account::PerfectInforVC>();
                                 if (!form)
                                     return false;
                                 form->bottomSelectViewHadSelectNums({3, 1, 1}, nullptr);
                                 form->singleDatePickerViewSelectData(QDate(1990, 5, 17), nullptr);
                                 return true;
                             }};

const QList<Step> kToWallet{tab("我的"), tapText("我的钱包")};
const QList<Step> kToSettings{tab("我的"), tapNamed("setBtn")};
const QList<Step> kToFeed{tab("发现"), tapText("Velunto友圈")};
const QList<Step> kToTask{tapFirst<tasks::TaskItemCell>()};
const QList<Step> kToSearch{tab("发现"), tapText("Velunto友圈"), tapNamed("searchBtn")};
// The composer's picture slot offers the camera or the library.
const QList<Step> kToPhotoSheet{tab("发现"), tapText("Velunto友圈"), tapNamed("writeBtn"),
                                tapFirst<circles::CircleTapImageView>()};

const QList<Shot> &shots()
{
    static const QList<Shot> all = {
        // The shell.
        {"StartVC", "content", Who::Nobody, {}},
        {"KQTabBarViewController", "content", Who::Demo, {}},
        {"RemoteNotification", "alert", Who::Demo, {[](TourTest &tour) {
             // A notice from the push channel while the app is open.
             if (!tour.until([] { return services::PushClient::shared().isRegistered(); }))
                 return false;
             const QJsonObject payload{
                 {"aps",
                  QJsonObject{{"alert", QStringLiteral("您的任务「悦读新人礼包」已审核通过")}, {"badge", 1}}},
                 {"_j_msgid", "7001"},
                 {"businessType", "msg"},
                 {"businessId", "1001"}};
             const QString alias = foundation::UserDefaults::standard().stringForKey(kit::keys::kAlias);
             return tour.server().pushToAlias(alias, payload) > 0 &&
                    tour.until([&] { return !visibleViews<ui::AlertView>(tour.appWindow()).isEmpty(); });
         }}},
        // Account.
        {"LoginVC", "content", Who::Nobody, {tapText("登录")}},
        {"RegistVC", "content", Who::Nobody, {tapText("新用户")}},
        {"SexVC", "content", Who::Nobody, {tapText("新用户"), questionnaire<account::SexVC>()}},
        {"BirthTimeVC", "content", Who::Nobody, {tapText("新用户"), questionnaire<account::BirthTimeVC>()}},
        {"JobVC", "content", Who::Nobody, {tapText("新用户"), questionnaire<account::JobVC>()}},
        {"FindOldPwFirstVC", "content", Who::Nobody, {tapText("登录"), tapNamed("forgetBtn")}},
        {"FindOldPwSecondVC", "content", Who::Nobody, {tapText("登录"), tapNamed("forgetBtn"), push([] {
                                                           auto *second = new account::FindOldPwSecondVC;
                                                           second->setTelNum(SandboxProcess::kDemoPhone);
                                                           second->setMessageCode(QStringLiteral("123456"));
                                                           second->setIsSHowBack(true);
                                                           return second;
                                                       })}},
        {"KQModifyPassword", "content", Who::Demo, kToSettings + QList<Step>{tapText("密码设置")}},
        {"KQModifyPassword",
         "relogin-alert",
         Who::Demo,
         kToSettings + QList<Step>{tapText("密码设置"),
                                   [](TourTest &tour) { return tour.typeInto("newField", "velunto456"); },
                                   tapNamed("submitBtn")},
         {},
         true},
        {"ModifyUserInforVC", "content", Who::Demo, {tab("我的"), tapNamed("topBtn")}},
        {"ModifyNickNameVc", "content", Who::Demo, {tab("我的"), tapNamed("topBtn"), tapText("昵称")}},
        {"SelectInforVC", "content", Who::Demo, {tab("我的"), tapNamed("topBtn"), tapText("职业")}},
        {"PerfectInforVC", "content", Who::Demo, kToProfile},
        {"BottomSelectView", "sheet", Who::Demo, kToProfile + QList<Step>{tapNamed("areaRow")}},
        {"BottomSelectView", "second-level", Who::Demo,
         kToProfile + QList<Step>{tapNamed("areaRow"), tapText("北京市")}},
        {"SingleDatePickerView", "sheet", Who::Demo, kToProfile + QList<Step>{tapNamed("birthdayRow")}},
        {"ReLoginAlert", "alert", Who::Demo,
         kToSettings.mid(0, 1) +
             QList<Step>{fault("/Setup/GetVeluntoInfo", kTokenExpired), tapNamed("setBtn")}},
        // Tasks.
        {"HomeNewVc", "content", Who::Demo, {}},
        {"HomeNewVc",
         "error",
         Who::Demo,
         {},
         [] {
             ScreenTest::sandbox().setFault("/Task/List", kServerError);
             ScreenTest::sandbox().setFault("/Spread/BannerDataList", kServerError);
         }},
        {"FindVc", "content", Who::Demo, {tab("发现")}},
        {"NewUserHomeVc",
         "content",
         Who::Demo,
         {},
         [] {
             foundation::UserDefaults::standard().setObject(kit::keys::kIsNewUser, QStringLiteral("YES"));
         }},
        {"NewUserTaskDetailVC",
         "content",
         Who::Demo,
         {push([] {
             auto *screen = new tasks::NewUserTaskDetailVC;
             screen->setTaskId(tasks::NewUserHomeVc::kGuidedTaskId);
             screen->setTaskWebUrl(ScreenTest::sandbox().apiBase() + "/Task/Step/id/" +
                                   tasks::NewUserHomeVc::kGuidedTaskId);
             screen->setIsSHowBack(true);
             return screen;
         })},
         [] {
             foundation::UserDefaults::standard().setObject(kit::keys::kIsNewUser, QStringLiteral("YES"));
         }},
        {"TaskDetailVC", "content", Who::Demo, kToTask},
        {"TaskDetailVC", "refused", Who::Demo,
         QList<Step>{fault("/Task/taskDetail", kTaskRefused)} + kToTask},
        {"TaskDetailVC", "picture-sheet", Who::Demo,
         kToTask + QList<Step>{[](TourTest &tour) { return tour.holdOnStepPicture(); }}},
        {"TaskActionSheetView", "content", Who::Demo, kToTask + QList<Step>{tapNamed("bottomBtn")}},
        {"FindNewTaskListVc", "content", Who::Demo, {tab("发现"), tapText("高额佣金")}},
        {"PostReportNewVC", "empty", Who::Demo,
         kToTask + QList<Step>{push(proofForm<tasks::PostReportNewVC>({}))}},
        {"PostReportNewVC", "content", Who::Demo,
         kToTask + QList<Step>{push(proofForm<tasks::PostReportNewVC>(
                       {{"nickname", "走走"}, {"imagePath", "seed_topic_4_1.jpg|seed_topic_4_2.jpg"}}))}},
        {"PassReportDetailVc", "content", Who::Demo,
         kToTask + QList<Step>{push(proofForm<tasks::PassReportDetailVc>(
                       {{"nickname", "走走"}, {"imagePath", "seed_topic_4_1.jpg|seed_topic_4_2.jpg"}}))}},
        {"ShareTaskDetailVC", "content", Who::Demo, kToTask + QList<Step>{push(shareStep)}},
        {"ShareKit", "sheet", Who::Demo, kToTask + QList<Step>{push(shareStep), tapNamed("shareButton")}},
        {"TaskInforVC", "content", Who::Demo, {tab("任务")}},
        {"TaskInforVC", "empty", Who::NoProgress, {tab("任务")}},
        {"MsgCenterVC", "content", Who::Demo, {tab("任务"), tapNamed("leftNvBtn")}},
        {"MsgCenterVC", "empty", Who::NoProgress, {tab("任务"), tapNamed("leftNvBtn")}},
        // The user centre.
        {"MineNewVc", "content", Who::Demo, {tab("我的")}},
        {"ReLoginAlertView", "alert", Who::Demo, {fault("/User/GetUserBonus", kTokenExpired), tab("我的")}},
        {"MyPurseVC", "content", Who::Demo, kToWallet},
        {"MyPurseVC",
         "error",
         Who::Demo,
         {tab("我的"), fault("/User/GetUserBonus", kServerError), tapText("我的钱包")}},
        {"DepostVC", "content", Who::Demo, kToWallet + QList<Step>{tapNamed("getMoneyBtn")},
         [] {
             usercentre::AlipayAccount::store(QStringLiteral("王小维"),
                                              QStringLiteral("xiaowei@example.com"));
         }},
        {"FixAliPay", "content", Who::Demo, kToWallet + QList<Step>{tapNamed("getMoneyBtn")}},
        {"PurseHistoryVC", "content", Who::Demo, kToWallet + QList<Step>{tapNamed("getMoneyHistoryBtn")}},
        {"PurseHistoryVC", "empty", Who::NoProgress, kToWallet + QList<Step>{tapNamed("getMoneyHistoryBtn")}},
        {"KQShopVC", "content", Who::Demo, {push([] {
             auto *shop = new usercentre::KQShopVC;
             shop->setIsSHowBack(true);
             return shop;
         })}},
        {"QianDaoVC", "content", Who::Demo, {tapNamed("signInButton")}},
        {"MRVSettingVC", "content", Who::Demo, kToSettings},
        {"MRVSettingVC", "clear-cache-alert", Who::Demo, kToSettings + QList<Step>{tapText("清除缓存")}},
        {"KQTalkFieldController", "content", Who::Demo, kToSettings + QList<Step>{tapText("关于我们")}},
        {"KQWebViewVC", "content", Who::Demo,
         kToSettings + QList<Step>{tapText("关于我们"), tapText("官方网站")}},
        {"ReguestVC", "content", Who::Demo, {tab("我的"), tapText("意见反馈")}},
        // Circles.
        {"CircleSelectVc", "content", Who::NoProgress, kToFeed},
        {"CircleTopicListVc", "content", Who::Demo, kToFeed, storeJoinedCircles},
        {"CircleTopicListVc", "error", Who::Demo,
         QList<Step>{fault("/Circle/ListTopic", kServerError)} + kToFeed, storeJoinedCircles},
        {"ShowBigView", "content", Who::Demo, kToFeed + QList<Step>{tapFirst<circles::CircleTapImageView>()},
         storeJoinedCircles},
        {"TopicDetailVc", "content", Who::Demo, kToFeed + QList<Step>{tapFirstNamed("textInforLabel")},
         storeJoinedCircles},
        {"CircleTopicListVc", "nickname-prompt", Who::NoNickname,
         kToFeed + QList<Step>{tapFirstNamed("textInforLabel")}, storeJoinedCircles},
        {"WriteTopicVc", "content", Who::Demo, kToFeed + QList<Step>{tapNamed("writeBtn")},
         storeJoinedCircles},
        {"WriteTopicVc", "photo-sheet", Who::Demo, kToPhotoSheet, storeJoinedCircles},
        {"PhotoPicker", "content", Who::Demo,
         kToPhotoSheet + QList<Step>{[](TourTest &tour) { return tour.fillAlbum(); }, tapText("相册"),
                                     [](TourTest &tour) { return tour.tickPhoto(1); }},
         storeJoinedCircles},
        {"SelectCircleVc", "content", Who::Demo,
         kToFeed + QList<Step>{tapNamed("writeBtn"), tapNamed("circleBtn")}, storeJoinedCircles},
        {"MyCircleNewInforVc", "content", Who::Demo, kToFeed + QList<Step>{tapNamed("unreadBanner")},
         storeJoinedCircles, true},
        {"CircleSearchFirstVc", "content", Who::Demo, kToSearch, storeJoinedCircles},
        {"CircleSearchResultVc", "content", Who::Demo, kToSearch + QList<Step>{tapText("摄影")},
         storeJoinedCircles},
        {"CircleResultListVc", "content", Who::Demo,
         kToSearch + QList<Step>{tapText("摄影"), tapNamed("circleBtn3")}, storeJoinedCircles},
        {"TheCircleHomeVc", "content", Who::Demo,
         kToSearch + QList<Step>{tapText("摄影"), tapNamed("circleBtn3"), tapFirst<ui::TableViewCell>()},
         storeJoinedCircles},
    };
    return all;
}

TEST_F(TourTest, EveryScreenAtBothSizes)
{
    // A minute or so of pictures: scripts/tour asks for it, the CI run leaves it out.
    const QString folder = QProcessEnvironment::systemEnvironment().value("VELUNTO_TOUR_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VELUNTO_TOUR_DIR (scripts/tour does) to take the tour";
    ASSERT_TRUE(QDir().mkpath(folder));
    // VELUNTO_TOUR_ONLY: a pattern of the classes to take (all when unset).
    const QRegularExpression only(QProcessEnvironment::systemEnvironment().value("VELUNTO_TOUR_ONLY"));
    const QList<QSizeF> sizes{{375, 667}, {320, 568}};
    QList<TourIndex::Picture> pictures;
    for (const Shot &shot : shots()) {
        if (!only.match(QString::fromUtf8(shot.screen)).hasMatch())
            continue;
        TourIndex::Picture picture{shot.screen, shot.state, {}};
        for (const QSizeF &size : sizes) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2 %3").arg(shot.screen, shot.state).arg(size.width()).toStdString());
            // Each picture starts from a new install: nothing stored by the one before.
            TearDown();
            ASSERT_TRUE(QDir(dataDir()).removeRecursively() && QDir().mkpath(dataDir()));
            SetUp();
            setScreenSize(size);
            if (shot.ownSandbox) {
                ASSERT_TRUE(startOwnSandbox({}));
            }
            if (shot.who == Who::Demo) {
                ASSERT_TRUE(storeLogin());
            } else if (shot.who == Who::NoProgress) {
                ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
            } else if (shot.who == Who::NoNickname) {
                ASSERT_TRUE(storeLogin("13800138009", "nonick123"));
            }
            if (shot.before)
                shot.before();
            launch();
            bool reached = rest();
            for (qsizetype i = 0; reached && i < shot.steps.size(); ++i) {
                reached = shot.steps.at(i)(*this);
                EXPECT_TRUE(reached) << "step " << i + 1 << " on the way";
                reached = reached && rest();
            }
            const QString file = QStringLiteral("%1_%2_%3x%4.png")
                                     .arg(shot.screen, shot.state)
                                     .arg(int(size.width()))
                                     .arg(int(size.height()));
            ASSERT_TRUE(appWindow()->grab().save(folder + "/" + file));
            picture.files << file;
            sandbox().clearFaults();
        }
        pictures << picture;
    }
    const TourIndex index(QStringLiteral(VELUNTO_SOURCE_DIR "/src"));
    QFile page(folder + "/index.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
    page.write(index.html(pictures, {"375x667", "320x568"}).toUtf8());
    if (only.pattern().isEmpty()) {
        EXPECT_EQ(index.missing(pictures), QStringList()) << "screens without a picture";
    }
}

} // namespace
} // namespace velunto::testing
