/*
 * Tests NavigationController on a window with RecordingController screens whose hooks write to a
 * shared log. Each stack change must call every appearance hook once, in order. Animated changes
 * must split into will-hooks, run at once, and did-hooks, run when the virtual clock passes the
 * transition length. The tests also cover changes that are refused or queued while a slide runs,
 * screens destroyed mid-slide, and a push made from inside the root's viewDidLoad.
 */
#include "RecordingController.h"

#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/View.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <functional>

namespace velunto::ui::testing {
namespace {

// Advancing the virtual clock by this much finishes any slide that started before the advance.
constexpr int kDuration = ViewControllerTransition::kDurationMs;

// A navigation controller on screen as the window root, its stack made of recording screens.
struct NavigationScene
{
    QStringList log;
    foundation::VirtualClock clock;
    Window window;
    NavigationController *navigation = nullptr;
    QMap<QString, RecordingController *> screens;

    // The first name becomes the root and the rest are pushed without animation; the log is
    // cleared afterwards, so each case sees only the hooks its own action causes.
    explicit NavigationScene(const QStringList &stack)
    {
        for (const QString &name : stack) {
            if (!navigation)
                navigation = new NavigationController(screen(name));
            else
                navigation->pushViewController(screen(name), false);
        }
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        log.clear();
    }

    // Screens are created on first use and reused by name, so "A" in an action is the same object
    // that was put on the stack.
    RecordingController *screen(const QString &name)
    {
        if (!screens.contains(name))
            screens[name] = new RecordingController(name, &log);
        return screens[name];
    }
};

// willPart is what the log holds while an animated change is still sliding; didPart is what is
// added once it ends.
struct StackCase
{
    const char *name;
    QStringList stack;
    std::function<void(NavigationScene &, bool animated)> action;
    QStringList willPart;
    QStringList didPart;
};

TEST(NavigationControllerTest, StackOperationsCallEachHookOnceInOrder)
{
    const QList<StackCase> cases = {
        {"push",
         {"A"},
         [](NavigationScene &s, bool animated) { s.navigation->pushViewController(s.screen("B"), animated); },
         {"B didLoad", "A willDisappear", "B willAppear"},
         {"A didDisappear", "B didAppear"}},
        {"pop",
         {"A", "B"},
         [](NavigationScene &s, bool animated) { s.navigation->popViewControllerAnimated(animated); },
         {"A didLoad", "B willDisappear", "A willAppear"},
         {"B didDisappear", "A didAppear", "B destroyed"}},
        {"popToRoot",
         {"A", "B", "C"},
         [](NavigationScene &s, bool animated) { s.navigation->popToRootViewControllerAnimated(animated); },
         {"A didLoad", "C willDisappear", "A willAppear"},
         {"C didDisappear", "A didAppear", "B destroyed", "C destroyed"}},
        {"popToViewController",
         {"A", "B", "C"},
         [](NavigationScene &s, bool animated) {
             s.navigation->popToViewController(s.screen("B"), animated);
         },
         {"B didLoad", "C willDisappear", "B willAppear"},
         {"C didDisappear", "B didAppear", "C destroyed"}},
        {"setViewControllers with a new top",
         {"A", "B"},
         [](NavigationScene &s, bool animated) {
             s.navigation->setViewControllers({s.screen("A"), s.screen("D")}, animated);
         },
         {"D didLoad", "B willDisappear", "D willAppear"},
         {"B didDisappear", "D didAppear", "B destroyed"}},
        {"setViewControllers keeping the top",
         {"A", "B"},
         [](NavigationScene &s, bool animated) {
             // The top screen stays B, so no appearance hook runs at all; D is never shown and so
             // never loads, and A is dropped and destroyed.
             s.navigation->setViewControllers({s.screen("D"), s.screen("B")}, animated);
         },
         {},
         {"A destroyed"}},
    };
    // Every case runs twice, with a fresh scene each time, so the animated run does not inherit
    // the plain run's stack.
    for (const StackCase &c : cases) {
        for (const bool animated : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (animated ? " animated" : ""));
            NavigationScene scene(c.stack);
            c.action(scene, animated);
            if (animated) {
                EXPECT_EQ(scene.log, c.willPart) << "only the will-hooks while sliding";
                scene.clock.advance(kDuration);
            }
            // Removed screens are destroyed through deferred deletion, so their "destroyed"
            // entries appear only after posted deletes are run.
            runDeferredDeletes();
            EXPECT_EQ(scene.log, c.willPart + c.didPart);
            EXPECT_FALSE(scene.navigation->isTransitioning());
        }
    }
}

TEST(NavigationControllerTest, PushSlidesTheNewScreenInAndHidesTheOldOne)
{
    NavigationScene scene({"A"});
    RecordingController *a = scene.screen("A");
    RecordingController *b = scene.screen("B");
    scene.navigation->pushViewController(b, true);

    // At half the duration, B's x lies strictly between 0 and the window width of 375, and A is
    // still shown under it.
    scene.clock.advance(kDuration / 2);
    const qreal midway = b->view()->frame().x();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 375);
    EXPECT_TRUE(a->view()->isVisible());

    scene.clock.advance(kDuration);
    EXPECT_EQ(b->view()->frame(), QRectF(0, 0, 375, 667));
    EXPECT_FALSE(a->view()->isVisible());
    EXPECT_EQ(scene.navigation->topViewController(), b);
    EXPECT_EQ(b->navigationController(), scene.navigation);
    EXPECT_EQ(b->parentViewController(), scene.navigation);
}

// This controller is never put into a window, so no appearance hook runs even when the change is
// animated; only the popped screen's destruction is logged.
TEST(NavigationControllerTest, StackChangesOffScreenCallNoHooks)
{
    QStringList log;
    NavigationController navigation(new RecordingController("A", &log));
    navigation.pushViewController(new RecordingController("B", &log), true);
    navigation.popViewControllerAnimated(true);
    runDeferredDeletes();
    EXPECT_EQ(log, QStringList{"B destroyed"});
    EXPECT_EQ(navigation.viewControllers().size(), 1);
}

TEST(NavigationControllerTest, AScreenDestroyedWhileSlidingLeavesTheStackWhole)
{
    NavigationScene scene({"A"});
    scene.navigation->pushViewController(scene.screen("B"), true);
    scene.clock.advance(kDuration / 3);
    // Deleting B one third of the way into its push must leave the stack as just A, with A
    // appeared and visible again.
    delete scene.screen("B");
    scene.clock.advance(kDuration);
    EXPECT_EQ(scene.navigation->viewControllers(), QList<ViewController *>{scene.screen("A")});
    EXPECT_TRUE(scene.screen("A")->isAppeared());
    EXPECT_TRUE(scene.screen("A")->view()->isVisible());

    // A pop that is still sliding when its navigation controller goes away.
    scene.navigation->pushViewController(scene.screen("C"), false);
    scene.navigation->popViewControllerAnimated(true);
    scene.clock.advance(kDuration / 3);
    // Removing the root while the pop is sliding destroys the navigation controller, and the later
    // clock advance must then find nothing left to finish.
    scene.window.setRootViewController(nullptr);
    runDeferredDeletes();
    scene.clock.advance(kDuration);
    EXPECT_EQ(scene.window.rootViewController(), nullptr);
}

TEST(NavigationControllerTest, APushOrPopDuringASlideIsRefused)
{
    NavigationScene scene({"A"});
    scene.navigation->pushViewController(scene.screen("B"), true);
    scene.clock.advance(kDuration / 2);
    // A second tap on the row, then on the back button, while B slides in.
    QPointer<RecordingController> second = new RecordingController("B again", &scene.log);
    // These calls come while B is still sliding in: the push is dropped and the pops return null
    // or an empty list.
    scene.navigation->pushViewController(second, true);
    EXPECT_EQ(scene.navigation->popViewControllerAnimated(true), nullptr);
    EXPECT_TRUE(scene.navigation->popToRootViewControllerAnimated(true).isEmpty());
    EXPECT_TRUE(scene.navigation->popToViewController(scene.screen("A"), true).isEmpty());
    scene.clock.advance(kDuration);
    runDeferredDeletes();
    // The refused push's screen is destroyed once posted deletes run, which is why "B again
    // destroyed" ends the log.
    EXPECT_TRUE(second.isNull()) << "a refused screen is not kept";
    EXPECT_EQ(scene.navigation->viewControllers(),
              (QList<ViewController *>{scene.screen("A"), scene.screen("B")}));
    EXPECT_EQ(scene.log, (QStringList{"B didLoad", "A willDisappear", "B willAppear", "A didDisappear",
                                      "B didAppear", "B again destroyed"}));

    // Once the slide has ended, the next push is taken.
    scene.navigation->pushViewController(scene.screen("C"), true);
    scene.clock.advance(kDuration);
    EXPECT_EQ(scene.navigation->topViewController(), scene.screen("C"));
}

TEST(NavigationControllerTest, ChangesMadeInTheTurnThatStartedASlideFinishItFirst)
{
    NavigationScene scene({"A", "B"});
    // A pop followed by a push in the same turn.
    scene.navigation->popViewControllerAnimated(true);
    // Only one clock advance follows, yet both changes complete; the log shows that the pop's
    // did-hooks run before the push even loads C.
    scene.navigation->pushViewController(scene.screen("C"), true);
    scene.clock.advance(kDuration);
    runDeferredDeletes();
    EXPECT_EQ(scene.navigation->viewControllers(),
              (QList<ViewController *>{scene.screen("A"), scene.screen("C")}));
    EXPECT_EQ(scene.log, (QStringList{"A didLoad", "B willDisappear", "A willAppear", "B didDisappear",
                                      "A didAppear", "C didLoad", "A willDisappear", "C willAppear",
                                      "A didDisappear", "C didAppear", "B destroyed"}));

    // Replacing the stack is taken even while a slide is under way.
    scene.navigation->pushViewController(scene.screen("D"), true);
    scene.clock.advance(kDuration / 2);
    // Unlike a push or pop, setViewControllers is accepted halfway through D's slide, and E ends
    // up on top and appeared.
    scene.navigation->setViewControllers({scene.screen("A"), scene.screen("E")}, true);
    scene.clock.advance(kDuration);
    EXPECT_EQ(scene.navigation->viewControllers(),
              (QList<ViewController *>{scene.screen("A"), scene.screen("E")}));
    EXPECT_TRUE(scene.screen("E")->isAppeared());
}

// A root screen that pushes another one while its view loads (a guide shown at once).
class PushingRoot : public RecordingController
{
public:
    // m_next is pushed from viewDidLoad, so it reaches the stack while the root's view is still
    // loading.
    PushingRoot(QStringList *log, ViewController *next) : RecordingController("A", log), m_next(next) {}

protected:
    void viewDidLoad() override
    {
        RecordingController::viewDidLoad();
        // navigationController() is dereferenced without a check, which is safe only because the
        // root's view loads after it has been placed in a navigation controller.
        navigationController()->pushViewController(m_next, false);
    }

private:
    ViewController *m_next;
};

TEST(NavigationControllerTest, AScreenPushedWhileTheRootLoadsIsShownOnTop)
{
    QStringList log;
    foundation::VirtualClock clock;
    Window window;
    auto *b = new RecordingController("B", &log);
    auto *a = new PushingRoot(&log, b);
    auto *navigation = new NavigationController(a);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    // After the root loads, B must end up on top, visible and filling the 375x667 window, with A
    // hidden beneath it.
    clock.advance(kDuration);
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_TRUE(b->view()->isVisible());
    EXPECT_EQ(b->view()->frame(), QRectF(0, 0, 375, 667));
    EXPECT_FALSE(a->view()->isVisible());

    // Popping back must restore A's view to full size and make it visible again.
    navigation->popViewControllerAnimated(false);
    clock.advance(kDuration);
    EXPECT_TRUE(a->view()->isVisible());
    EXPECT_EQ(a->view()->frame(), QRectF(0, 0, 375, 667));
}

} // namespace
} // namespace velunto::ui::testing
