/*
 * Checks the layout that KQBaseViewContrller builds for itself: a navigation bar, title, back
 * button and content scroll view sized from the screen width. It also covers how back pops or
 * dismisses, how the content area reacts to a tab bar, the sizing of nested scroll views on first
 * appearance, the shared busy mask, and the clean-up when a screen closes. Each test makes a
 * Scene, which sets the screen size before creating its window and restores the default
 * afterwards, shows a root controller and runs the virtual clock past the transition. TitledScreen
 * fills in a title and content the way a subclass would, and CleanupScreen logs what beginDealloc
 * still finds.
 */
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQMaskView.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/KQScrollView.h"
#include "kit/widgets/HeaderRereshView.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Font.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace velunto::kit {
namespace {

using testing::advance;

// One millisecond past the transition length, so advancing by it is sure to finish any animation.
constexpr int kBaseScreenLayoutTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;

// A screen as a subclass builds one: a title and content in its viewDidLoad.
class TitledScreen : public KQBaseViewContrller
{
public:
    explicit TitledScreen(const QString &text) : m_text(text) {}

protected:
    void viewDidLoad() override
    {
        // The base viewDidLoad runs before the title label and content area are touched.
        KQBaseViewContrller::viewDidLoad();
        nvTitleLabel()->setText(m_text);
        auto *line = new ui::Label(QRectF(15, 15, 200, 20));
        line->setText(QStringLiteral("内容区"));
        // addMySubView also grows the content size to cover the label.
        viewContent()->addMySubView(line);
    }

private:
    QString m_text;
};

// The window at a given screen size, restored to the default afterwards.
struct Scene
{
    explicit Scene(const QSizeF &size = QSizeF(375, 667))
    {
        // The size is set before the window is made so that the new window takes it.
        ui::Window::setScreenSize(size);
        window = std::make_unique<ui::Window>();
    }
    ~Scene()
    {
        // Frees the window first, then puts back the 375x667 default for the next scene.
        window.reset();
        ui::Window::setScreenSize(QSizeF(375, 667));
    }
    void show(ui::ViewController *root)
    {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        advance(clock, kBaseScreenLayoutTransitionMs);
    }

    foundation::VirtualClock clock;
    std::unique_ptr<ui::Window> window;
};

TEST(BaseScreenLayoutTest, BarTitleBackButtonAndContentFollowTheScreenWidth)
{
    // Two widths show that every frame scales with the width and not with fixed numbers.
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667)}) {
        SCOPED_TRACE(size.width());
        Scene scene(size);
        const qreal width = size.width();
        auto *screen = new TitledScreen(QStringLiteral("任务详情"));
        screen->setIsSHowBack(true);
        scene.show(new KQNavigationController(screen));

        ui::View *bar = screen->nvView();
        // The bar always spans the full width and is 64 high.
        EXPECT_EQ(bar->frame(), QRectF(0, 0, width, 64));
        EXPECT_EQ(bar->backgroundColor(), QColor(48, 193, 220));
        ui::Label *title = screen->nvTitleLabel();
        EXPECT_EQ(title->parentWidget(), bar);
        // The title is centred: at 320 wide x is 160 - 100 = 60, with a fixed width of 200.
        EXPECT_EQ(title->frame(), QRectF(width / 2 - 100, 22, 200, 40));
        EXPECT_EQ(title->font().pointSizeF(), ui::Font::systemFont(19).pointSizeF());
        EXPECT_EQ(title->textColor(), QColor(Qt::white));
        EXPECT_EQ(title->textAlignment(), Qt::AlignHCenter);
        ui::Button *back = screen->nvLeftBackBtn();
        // The back button keeps the same frame at every width.
        EXPECT_EQ(back->frame(), QRectF(0, 24.5, 35, 35));
        EXPECT_TRUE(back->isVisible());
        EXPECT_FALSE(back->currentImage().isNull()) << "the back arrow picture";

        KQScrollView *content = screen->viewContent();
        // Content fills everything below the bar: at 320x568 that is y 64 with a height of 504.
        EXPECT_EQ(content->frame(), QRectF(0, 64, width, size.height() - 64));
        EXPECT_EQ(content->backgroundColor(), QColor(245, 245, 245));
        EXPECT_FALSE(content->bounces());
        EXPECT_FALSE(content->showsVerticalScrollIndicator());
        EXPECT_TRUE(content->isAutoSetInset());

        // getSizeWithSuperSize scales a size by the width over 320: 160 stays 160 at 320 wide and
        // becomes 187.5 at 375.
        EXPECT_DOUBLE_EQ(KQBaseViewContrller::getSizeWithSuperSize(160), width / 2);
        // Saves a screenshot for each size; an empty result fails the check.
        EXPECT_FALSE(
            testing::saveScreenshot(scene.window.get(),
                                    QStringLiteral("base_screen_%1x%2").arg(width).arg(size.height()))
                .isEmpty());
    }
}

TEST(BaseScreenLayoutTest, BackButtonShowsWheneverIsSHowBackIsSet)
{
    Scene scene;
    auto *early = new TitledScreen(QStringLiteral("早"));
    early->setIsSHowBack(true);
    auto *late = new TitledScreen(QStringLiteral("晚"));
    auto *navigation = new KQNavigationController(late);
    scene.show(navigation);

    // Toggling isSHowBack after the view has loaded hides or shows the existing button at once.
    EXPECT_TRUE(late->nvLeftBackBtn()->isViewHidden()) << "hidden by default";
    late->setIsSHowBack(true);
    EXPECT_FALSE(late->nvLeftBackBtn()->isViewHidden()) << "an existing button shows at once";
    late->setIsSHowBack(false);
    EXPECT_TRUE(late->nvLeftBackBtn()->isViewHidden());

    // A value set before loading is applied when the screen's view is built during the push.
    navigation->pushViewController(early, false);
    EXPECT_FALSE(early->nvLeftBackBtn()->isViewHidden()) << "set before the view was loaded";
}

TEST(BaseScreenLayoutTest, BackPopsOrDismissesTheStackItWasPresentedIn)
{
    Scene scene;
    auto *root = new TitledScreen(QStringLiteral("根"));
    auto *navigation = new KQNavigationController(root);
    scene.show(navigation);
    QPointer<TitledScreen> pushed = new TitledScreen(QStringLiteral("二"));
    pushed->setIsSHowBack(true);
    navigation->pushViewController(pushed, false);

    // Back on a pushed screen pops it, and the pop frees it once the transition has run.
    testing::tap(pushed->nvLeftBackBtn());
    advance(scene.clock, kBaseScreenLayoutTransitionMs);
    EXPECT_EQ(navigation->viewControllers(), QList<ui::ViewController *>{root});
    EXPECT_TRUE(pushed.isNull()) << "a popped screen is freed";

    QPointer<TitledScreen> presented = new TitledScreen(QStringLiteral("模态"));
    presented->setIsSHowBack(true);
    // The same button on the root of a presented stack dismisses the whole stack.
    root->presentViewController(new KQNavigationController(presented), false);
    ASSERT_NE(root->presentedViewController(), nullptr);
    testing::tap(presented->nvLeftBackBtn());
    advance(scene.clock, kBaseScreenLayoutTransitionMs);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the root of a presented stack dismisses it";
    EXPECT_TRUE(presented.isNull());
}

TEST(BaseScreenLayoutTest, ContentStopsAboveTheTabBarThatShowedWhenItWasMade)
{
    Scene scene;
    auto *screen = new TitledScreen(QStringLiteral("首页"));
    auto *tabs = new ui::TabBarController;
    tabs->setViewControllers({new KQNavigationController(screen)});
    scene.show(tabs);

    // The content stops TabBar::kHeight above the window's bottom when a tab bar is showing as the
    // screen is made.
    EXPECT_EQ(screen->viewContent()->frame(), QRectF(0, 64, 375, 667 - 64 - ui::TabBar::kHeight));
    // Hiding the tab bar later does not move the content by itself.
    tabs->tabBar()->setViewHidden(true);
    EXPECT_EQ(screen->viewContent()->frame(), QRectF(0, 64, 375, 667 - 64 - ui::TabBar::kHeight))
        << "kept until the content area is placed again";
    // hiddenNavi hides the bar and the content takes the whole window from y 0.
    screen->hiddenNavi();
    EXPECT_TRUE(screen->nvView()->isViewHidden());
    EXPECT_EQ(screen->viewContent()->frame(), QRectF(0, 0, 375, 667));
}

TEST(BaseScreenLayoutTest, AScreenPushedOverATabReachesTheBottomOfTheWindow)
{
    Scene scene;
    auto *root = new TitledScreen(QStringLiteral("首页"));
    auto *tabs = new ui::TabBarController;
    auto *navigation = new KQNavigationController(root);
    tabs->setViewControllers({navigation});
    scene.show(tabs);

    // The pushed screen lays out during its push: the tab bar must be gone by then.
    auto *pushed = new TitledScreen(QStringLiteral("消息中心"));
    navigation->pushViewController(pushed, false);
    // The push hides the tab bar, so the pushed screen's content reaches 667, while the root keeps
    // its shorter frame.
    EXPECT_TRUE(tabs->tabBar()->isViewHidden());
    EXPECT_EQ(pushed->viewContent()->frame(), QRectF(0, 64, 375, 667 - 64));
    EXPECT_EQ(root->viewContent()->frame(), QRectF(0, 64, 375, 667 - 64 - ui::TabBar::kHeight));
}

TEST(BaseScreenLayoutTest, FirstAppearanceSizesNestedScrollViews)
{
    Scene scene;
    auto *screen = new TitledScreen(QStringLiteral("引导"));
    auto *pager = new KQScrollView(QRectF(0, 0, 375, 300));
    for (int page = 0; page < 3; ++page)
        pager->addSubview(new ui::View(QRectF(page * 375, 0, 375, 300)));
    screen->viewContent()->addSubview(pager);
    // Before the screen appears, the pager's content size does not yet cover its pages.
    EXPECT_NE(pager->contentSize(), QSizeF(3 * 375, 300));

    scene.show(new KQNavigationController(screen));
    EXPECT_FALSE(screen->isBaseVCFirstAppear());
    // First appearance sizes the pager to 3 x 375 = 1125 by 300 and clears isBaseVCFirstAppear.
    EXPECT_EQ(pager->contentSize(), QSizeF(3 * 375, 300));
}

TEST(BaseScreenLayoutTest, BusyMaskMovesBetweenViewsAndOnlyItsScreenTakesItAway)
{
    Scene scene;
    delete KQMaskView::share(); // a fresh mask, spinning on this test's clock
    auto *first = new TitledScreen(QStringLiteral("一"));
    auto *second = new TitledScreen(QStringLiteral("二"));
    auto *navigation = new KQNavigationController(first);
    scene.show(navigation);
    navigation->pushViewController(second, false);

    auto *panel = new ui::View(QRectF(10, 100, 200, 120));
    first->view()->addSubview(panel);
    // With a null parent the mask is not attached anywhere.
    first->showMaskViewtoParentView(nullptr);
    EXPECT_EQ(KQMaskView::share()->parentWidget(), nullptr);

    first->showMaskViewtoParentView(panel);
    KQMaskView *mask = KQMaskView::share();
    EXPECT_EQ(mask->parentWidget(), panel);
    // The mask fills its parent from 0,0, and its indicator sits in the middle: 200x120 puts it at
    // 100,60.
    EXPECT_EQ(mask->frame(), QRectF(0, 0, 200, 120));
    mask->layoutIfNeeded();
    EXPECT_EQ(mask->indicatorView()->center(), QPointF(100, 60));
    EXPECT_TRUE(mask->indicatorView()->isAnimating());
    EXPECT_EQ(mask->indicatorView()->style(), ui::ActivityIndicator::Style::Gray);

    // There is one shared mask, so showing it for the second screen takes it off the panel.
    second->showMaskViewtoParentView(second->view());
    EXPECT_EQ(mask->parentWidget(), second->view()) << "the one mask moves to the second view";
    EXPECT_EQ(mask->frame(), QRectF(0, 0, 375, 667));
    EXPECT_EQ(panel->findChild<KQMaskView *>(), nullptr);

    // removeMaskView from another screen leaves a mask that covers the second screen's view.
    first->removeMaskView();
    EXPECT_EQ(mask->parentWidget(), second->view()) << "a mask over another screen stays";
    second->removeMaskView();
    EXPECT_EQ(mask->parentWidget(), nullptr);
    // Removing the mask only detaches it; share() keeps returning the same instance.
    EXPECT_EQ(KQMaskView::share(), mask) << "kept for the next use";
}

TEST(BaseScreenLayoutTest, BusyMaskSwallowsTapsAndSurvivesTheViewItCovered)
{
    Scene scene;
    auto *screen = new TitledScreen(QStringLiteral("提交"));
    scene.show(new KQNavigationController(screen));
    auto *button = new ui::Button(QRectF(20, 20, 120, 40));
    int taps = 0;
    button->addAction([&taps](ui::Button *) { ++taps; });
    screen->viewContent()->addSubview(button);

    // The mask covers the button, so the tap is swallowed until the mask is removed.
    screen->showMaskViewtoParentView(screen->viewContent());
    testing::tap(button);
    EXPECT_EQ(taps, 0);
    screen->removeMaskView();
    testing::tap(button);
    EXPECT_EQ(taps, 1);

    auto *doomed = new ui::View(QRectF(0, 0, 50, 50));
    screen->view()->addSubview(doomed);
    screen->showMaskViewtoParentView(doomed);
    // Deleting the covered view deletes the mask with it as a child, yet share() still gives a
    // usable mask afterwards.
    delete doomed;
    ASSERT_NE(KQMaskView::share(), nullptr) << "a new mask when the covered view took the old one with it";
    screen->showMaskViewtoParentView(screen->view());
    EXPECT_EQ(KQMaskView::share()->parentWidget(), screen->view());
}

// A screen whose clean-up notes what it still finds: its content and whether the loading bar was stopped.
class CleanupScreen : public KQBaseViewContrller
{
public:
    explicit CleanupScreen(QStringList *log) : m_log(log) {}

protected:
    void beginDealloc() override
    {
        // Records the number of subviews in the content and the loading bar's stop state at the
        // moment beginDealloc runs.
        m_log->append(QStringLiteral("beginDealloc content=%1 barStopped=%2")
                          .arg(viewContent()->subviews().size())
                          .arg(HeaderRereshView::share()->isStop()));
    }

private:
    QStringList *m_log;
};

TEST(BaseScreenLayoutTest, AClosingScreenCleansUpAndStopsTheLoadingBarOnlyInItsOwnView)
{
    // The loading bar is put either in the closing screen's view or in the root's view.
    for (const bool barInClosingScreen : {true, false}) {
        SCOPED_TRACE(barInClosingScreen);
        Scene scene;
        QStringList log;
        auto *root = new TitledScreen(QStringLiteral("根"));
        auto *navigation = new KQNavigationController(root);
        scene.show(navigation);
        QPointer<CleanupScreen> closing = new CleanupScreen(&log);
        navigation->pushViewController(closing, false);
        closing->viewContent()->addMySubView(new ui::View(QRectF(0, 0, 10, 10)));
        HeaderRereshView::share()->showInView(barInClosingScreen ? closing->view() : root->view());

        // After the pop transition the screen is freed, and beginDealloc ran once with its content
        // still present.
        closing->pullToLastVc();
        advance(scene.clock, kBaseScreenLayoutTransitionMs);
        ASSERT_TRUE(closing.isNull());
        // The bar counts as stopped only when it was in the closing screen's view.
        EXPECT_EQ(
            log, QStringList{QStringLiteral("beginDealloc content=1 barStopped=%1").arg(barInClosingScreen)});
        if (!barInClosingScreen) {
            // A bar shown in the root's view stays there and keeps running.
            EXPECT_EQ(HeaderRereshView::share()->parentWidget(), root->view());
            EXPECT_TRUE(HeaderRereshView::share()->isRunning());
        }
    }
}

} // namespace
} // namespace velunto::kit
