/*
 * Tests the start screen shown at a first launch. StartScreen builds that launch: it gives the app
 * an empty data directory, resets the process-wide objects, sets the screen size, runs the app
 * delegate, and finds the StartVC at the bottom of the root navigation controller. Time moves only
 * through the virtual clock, so the pager's auto-play timer, its scroll animation and screen
 * transitions all advance when a test calls advance. The tests cover layout at three screen sizes,
 * auto-play timing, the pushes from the two buttons, and the ways into the tab bar.
 */
#include "account/LoginVC.h"
#include "account/RegistVC.h"
#include "app/AppDelegate.h"
#include "app/KQTabBarViewController.h"
#include "app/StartVC.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/PageControl.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>

namespace velunto::app {
namespace {

using testing::advance;

// One millisecond past the transition length, so the transition has surely ended.
constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;
// Long enough for a page turn to end: the scroll animation moves on 16 ms ticks.
constexpr int kScrollMs = ui::ScrollView::kAnimationMs + 200;

// A first launch (no stored login) on a screen of the given size: the start screen is the window root.
class StartScreen
{
public:
    // dataDir and clock are members, so they exist before the body runs. The temporary data
    // directory is set before the launch, which is why there is no stored login.
    explicit StartScreen(const QSizeF &size = QSizeF(375, 667))
    {
        foundation::Paths::setDataDir(dataDir.path());
        // The app's shared objects as at launch, whatever an earlier test of this binary left in them.
        foundation::ProcessReset::resetAll();
        // Nothing listens there: the push channel stays down.
        foundation::Config::shared().setValue(QStringLiteral("push_url"),
                                              QStringLiteral("ws://127.0.0.1:9/push"));
        // Set before launch, because the start screen lays itself out from the screen size.
        ui::Window::setScreenSize(size);
        delegate = std::make_unique<AppDelegate>();
        delegate->didFinishLaunchingWithOptions({});
        // The root appears at once; the page timer starts now.
        testing::processEvents();
        auto *navigation =
            qobject_cast<kit::KQNavigationController *>(delegate->window()->rootViewController());
        // start stays null when the root is not a KQNavigationController, so every test first
        // asserts it.
        start = navigation ? qobject_cast<StartVC *>(navigation->viewControllers().value(0)) : nullptr;
    }
    // Tears the app down first, then clears the stored defaults. It then puts back the 375×667
    // default that the next test expects.
    ~StartScreen()
    {
        delegate.reset();
        foundation::UserDefaults::resetStandard();
        ui::Window::setScreenSize(QSizeF(375, 667));
    }

    qreal width() const { return ui::Window::screenSize().width(); }
    // Horizontal scroll offset of the pager; page n sits at n × width.
    qreal offset() const { return start->bodyScrollView()->contentOffset().x(); }
    ui::ViewController *top() const { return start->navigationController()->topViewController(); }

    QTemporaryDir dataDir;
    foundation::VirtualClock clock;
    std::unique_ptr<AppDelegate> delegate;
    QPointer<StartVC> start;
};

// The 320×480 screen uses the "start4_" pictures and the other sizes use "start". Picture i is
// named prefix + i, and each picture is placed at x = i × w.
TEST(StartScreenTest, GuidePicturesFillThePagerAndFollowTheScreenHeight)
{
    struct Case
    {
        QSizeF size;
        QString prefix;
    };
    for (const Case &c : {Case{QSizeF(375, 667), "start"}, Case{QSizeF(320, 568), "start"},
                          Case{QSizeF(320, 480), "start4_"}}) {
        SCOPED_TRACE(c.size.height());
        StartScreen screen(c.size);
        ASSERT_TRUE(screen.start);
        const qreal w = c.size.width();
        const qreal h = c.size.height();
        kit::KQScrollView *pager = screen.start->bodyScrollView();
        EXPECT_EQ(pager->frame(), QRectF(0, 0, w, h));
        EXPECT_EQ(pager->contentSize(), QSizeF(3 * w, h));
        EXPECT_TRUE(pager->isPagingEnabled());
        for (int i = 0; i < 3; ++i) {
            auto *picture = testing::findView<ui::ImageView>(pager, QStringLiteral("guidePicture%1").arg(i));
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->frame(), QRectF(i * w, 0, w, h));
            const ui::Image expected = ui::Image::named(c.prefix + QString::number(i));
            ASSERT_FALSE(expected.isNull());
            // The pictures after the first arrive once the first frame is painted.
            ASSERT_TRUE(testing::waitFor([picture] { return !picture->image().isNull(); }));
            EXPECT_EQ(picture->image().toImage(), expected.toImage());
        }
        // The buttons sit 40 points above the bottom plus 40 per 320 of width; the dots 30 above them.
        const qreal y = h - 40 - 40 * w / 320;
        QWidget *root = screen.start->view();
        EXPECT_EQ(testing::findView<ui::View>(root, "leftBtn")->frame(), QRectF(w / 9, y, w / 3, 40));
        EXPECT_EQ(testing::findView<ui::View>(root, "rightBtn")->frame(), QRectF(5 * w / 9, y, w / 3, 40));
        EXPECT_EQ(screen.start->pager()->frame(), QRectF(0, y - 30, w, 20));
        EXPECT_EQ(testing::findView<ui::View>(root, "nextBtn")->frame(), QRectF(w - 45, 30, 35, 35));
        EXPECT_EQ(screen.start->pager()->numberOfPages(), 3);
        EXPECT_EQ(screen.start->pager()->currentPage(), 0);
    }
}

TEST(StartScreenTest, PagerTurnsEveryThreeSecondsAndJumpsBackAfterTheThirdPicture)
{
    StartScreen screen;
    ASSERT_TRUE(screen.start);
    const qreal w = screen.width();
    const int interval = StartVC::kAutoPlayIntervalMs;
    const int settle = kScrollMs;

    advance(screen.clock, interval - 1);
    EXPECT_EQ(screen.offset(), 0);
    // The turn to the next picture is animated.
    advance(screen.clock, 1 + ui::ScrollView::kAnimationMs / 2);
    EXPECT_GT(screen.offset(), 0);
    EXPECT_LT(screen.offset(), w);
    advance(screen.clock, settle);
    EXPECT_EQ(screen.offset(), w);
    EXPECT_EQ(screen.start->pager()->currentPage(), 1);

    advance(screen.clock, interval);
    EXPECT_EQ(screen.offset(), 2 * w);
    EXPECT_EQ(screen.start->pager()->currentPage(), 2);

    // From the last picture the tick jumps back at once.
    advance(screen.clock, interval - settle - ui::ScrollView::kAnimationMs / 2);
    EXPECT_EQ(screen.offset(), 0);
    EXPECT_EQ(screen.start->pager()->currentPage(), 0);

    advance(screen.clock, interval + settle);
    EXPECT_EQ(screen.offset(), w);
}

TEST(StartScreenTest, TheLoginButtonPushesTheLoginAndStopsThePagerUntilTheStartScreenIsBack)
{
    StartScreen screen;
    ASSERT_TRUE(screen.start);
    // Pushing the login removes the auto-play timer. Three full intervals later the pager has not
    // moved.
    testing::tap(testing::findByText(screen.start->view(), QStringLiteral("登录")));
    advance(screen.clock, kTransitionMs);

    auto *login = qobject_cast<account::LoginVC *>(screen.top());
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isSHowBack());
    EXPECT_EQ(login->loginDelegate(), static_cast<kit::LoginVCDelegate *>(screen.start.data()));
    EXPECT_EQ(screen.start->autoPlayTimer(), nullptr);
    advance(screen.clock, 3 * StartVC::kAutoPlayIntervalMs);
    EXPECT_EQ(screen.offset(), 0);

    // Popping back to the start screen makes a new timer. Its first turn lands after one interval
    // plus the scroll time.
    login->pullToLastVc();
    advance(screen.clock, kTransitionMs);
    ASSERT_EQ(screen.top(), screen.start);
    ASSERT_TRUE(screen.start->autoPlayTimer());
    advance(screen.clock, StartVC::kAutoPlayIntervalMs + kScrollMs);
    EXPECT_EQ(screen.offset(), screen.width());
}

TEST(StartScreenTest, TheNewUserButtonPushesTheRegistration)
{
    StartScreen screen;
    ASSERT_TRUE(screen.start);
    testing::tap(testing::findByText(screen.start->view(), QStringLiteral("新用户")));
    advance(screen.clock, kTransitionMs);

    auto *regist = qobject_cast<account::RegistVC *>(screen.top());
    ASSERT_TRUE(regist);
    EXPECT_TRUE(regist->isSHowBack());
    EXPECT_EQ(regist->title(), QStringLiteral("注册"));
}

// Both paths replace the window root with the tab bar on its first tab. The guarded StartVC
// pointer going null shows the start screen was destroyed.
TEST(StartScreenTest, SkipAndASuccessfulLoginBothLeadIntoTheTabBar)
{
    for (const bool viaLogin : {false, true}) {
        SCOPED_TRACE(viaLogin);
        StartScreen screen;
        ASSERT_TRUE(screen.start);
        if (viaLogin) {
            screen.start->leftBtnClick();
            advance(screen.clock, kTransitionMs);
            auto *login = qobject_cast<account::LoginVC *>(screen.top());
            ASSERT_TRUE(login);
            kit::KQUser::share()->setIsLogin(true);
            screen.start->isLoginSucceed(true, login);
        } else {
            testing::tap(testing::findView<ui::View>(screen.start->view(), "nextBtn"));
        }
        advance(screen.clock, kTransitionMs);

        auto *tabs = qobject_cast<KQTabBarViewController *>(screen.delegate->window()->rootViewController());
        ASSERT_TRUE(tabs);
        EXPECT_EQ(screen.delegate->tabBarVC(), tabs);
        EXPECT_EQ(tabs->selectedIndex(), 0);
        EXPECT_FALSE(screen.start);
        // The user object is shared, so the signed-in flag is cleared for the next case and test.
        kit::KQUser::share()->setIsLogin(false);
    }
}

TEST(StartScreenTest, ALoginLeftWithoutSigningInStaysOnTheStartScreen)
{
    StartScreen screen;
    ASSERT_TRUE(screen.start);
    screen.start->leftBtnClick();
    advance(screen.clock, kTransitionMs);
    auto *login = qobject_cast<account::LoginVC *>(screen.top());
    ASSERT_TRUE(login);
    // A login that is left without signing in reports failure. The start screen stays on top under
    // the same navigation root.
    login->pullToLastVc();
    screen.start->isLoginSucceed(false, login);
    advance(screen.clock, kTransitionMs);
    EXPECT_EQ(screen.delegate->window()->rootViewController(), screen.start->navigationController());
    EXPECT_EQ(screen.top(), screen.start);
}

TEST(StartScreenTest, Screenshots)
{
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        SCOPED_TRACE(size.width());
        StartScreen screen(size);
        ASSERT_TRUE(screen.start);
        // Every control lies wholly on the screen.
        for (const char *name : {"leftBtn", "rightBtn", "nextBtn", "pager"}) {
            ui::View *control = testing::findView<ui::View>(screen.start->view(), name);
            ASSERT_TRUE(control) << name;
            // Each named control's frame must lie inside the screen rectangle, at both sizes.
            EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(control->frame())) << name;
        }
        const QString name = QStringLiteral("start_screen_%1x%2").arg(size.width()).arg(size.height());
        // A non-empty result means the screenshot file was written.
        EXPECT_FALSE(testing::saveScreenshot(screen.delegate->window(), name).isEmpty());
    }
}

} // namespace
} // namespace velunto::app
