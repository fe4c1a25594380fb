/*
 * Tests presenting and dismissing screens over a root R, with every hook and completion written to
 * one log in call order. Animated changes run their will-hooks at once and their did-hooks once
 * the virtual clock passes the transition length. The tests cover a present refused while another
 * screen is shown, a present queued behind a running dismissal, a present from inside containers
 * that covers the whole window, and a presented screen destroyed mid-slide.
 */
#include "RecordingController.h"

#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/View.h"

#include <gtest/gtest.h>

namespace velunto::ui::testing {
namespace {

constexpr int kTransitionMs = ViewControllerTransition::kDurationMs;

class PresentationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = make("R");
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        log.clear();
    }

    // Every screen writes to the fixture's single log, so hooks from different screens interleave
    // in the order they were called.
    RecordingController *make(const QString &name) { return new RecordingController(name, &log); }
    // The completion writes its label to the same log, showing where a completion runs relative to
    // the hooks.
    ViewController::Completion note(const QString &what)
    {
        return [this, what] { log.append(what); };
    }

    QStringList log;
    foundation::VirtualClock clock;
    Window window;
    RecordingController *root = nullptr;
};

TEST_F(PresentationTest, PresentAndDismissCallEachHookOnceInOrder)
{
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "not animated");
        log.clear();
        QPointer<RecordingController> presented = make("P");
        root->presentViewController(presented, animated, note("presented"));
        clock.advance(kTransitionMs);
        EXPECT_EQ(log, (QStringList{"P didLoad", "R willDisappear", "P willAppear", "R didDisappear",
                                    "P didAppear", "presented"}));
        EXPECT_EQ(root->presentedViewController(), presented);
        EXPECT_EQ(presented->presentingViewController(), root);
        EXPECT_EQ(presented->view()->frame(), window.bounds());
        // The covered screen's view is hidden, not just hidden behind P, and it becomes visible
        // again after the dismissal.
        EXPECT_FALSE(root->view()->isVisible()) << "the covered screen leaves the window";

        log.clear();
        presented->dismissViewController(animated, note("dismissed"));
        if (animated) {
            // While an animated dismissal slides, only the will-hooks have run.
            EXPECT_EQ(log, (QStringList{"P willDisappear", "R willAppear"}));
        }
        clock.advance(kTransitionMs);
        runDeferredDeletes();
        EXPECT_EQ(log, (QStringList{"P willDisappear", "R willAppear", "P didDisappear", "R didAppear",
                                    "dismissed", "P destroyed"}));
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_TRUE(root->view()->isVisible());
    }
}

TEST_F(PresentationTest, PresentingWhilePresentingIsRefused)
{
    auto *first = make("P");
    root->presentViewController(first, true);
    log.clear();

    // Refused during the presentation's slide and after it, from the root and from the presented screen's
    // host.
    root->presentViewController(make("Q"), false, note("Q presented"));
    clock.advance(kTransitionMs);
    root->presentViewController(make("S"), false, note("S presented"));
    runDeferredDeletes();

    EXPECT_EQ(root->presentedViewController(), first);
    // The first two entries are P's present finishing; no completion label appears, because
    // neither refused present ran its completion.
    EXPECT_EQ(log, (QStringList{"R didDisappear", "P didAppear", "Q destroyed", "S destroyed"}));
}

TEST_F(PresentationTest, APresentationAskedForDuringADismissalRunsAfterIt)
{
    root->presentViewController(make("P"), false);
    log.clear();
    root->dismissViewController(true, note("dismissed"));
    clock.advance(kTransitionMs / 2);
    // Asked for halfway through the dismissal, this present waits: only the dismissal's will-hooks
    // are logged so far.
    root->presentViewController(make("Q"), true, note("Q presented"));
    EXPECT_EQ(log, (QStringList{"P willDisappear", "R willAppear"}));

    clock.advance(kTransitionMs);
    // The first advance ends the dismissal and starts Q's slide; the second ends Q's slide.
    clock.advance(kTransitionMs);
    runDeferredDeletes();
    EXPECT_EQ(log, (QStringList{"P willDisappear", "R willAppear", "P didDisappear", "R didAppear",
                                "dismissed", "Q didLoad", "R willDisappear", "Q willAppear", "R didDisappear",
                                "Q didAppear", "Q presented", "P destroyed"}));
    EXPECT_EQ(root->presentedViewController()->objectName(), "Q");
}

TEST_F(PresentationTest, AScreenInsideContainersPresentsOverTheWholeWindow)
{
    auto *tabs = new TabBarController;
    auto *inner = make("A");
    tabs->setViewControllers({new NavigationController(inner)});
    window.setRootViewController(tabs);
    // Replacing the root with the tabs destroys R, which is why posted deletes are run before the
    // log is cleared.
    runDeferredDeletes();
    log.clear();

    auto *login = make("L");
    auto *loginNavigation = new NavigationController(login);
    inner->presentViewController(loginNavigation, false);
    // The present is made from inner but is hosted by the tabs, the outermost container, while
    // inner still reports what it presented.
    EXPECT_EQ(loginNavigation->presentingViewController(), tabs);
    EXPECT_EQ(inner->presentedViewController(), loginNavigation);
    EXPECT_EQ(log,
              (QStringList{"L didLoad", "A willDisappear", "L willAppear", "A didDisappear", "L didAppear"}));

    // The screen inside the presented navigation controller closes the whole presentation.
    log.clear();
    // Dismissing from L, a screen inside the presented navigation controller, removes the whole
    // presentation.
    login->dismissViewController(false);
    runDeferredDeletes();
    EXPECT_EQ(log, (QStringList{"L willDisappear", "A willAppear", "L didDisappear", "A didAppear",
                                "L destroyed"}));
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, APresentedScreenDestroyedMidSlideUncoversThePresenter)
{
    QPointer<RecordingController> presented = make("P");
    root->presentViewController(presented, true, note("presented"));
    clock.advance(kTransitionMs / 2);
    // Destroying P halfway through its slide means its completion never runs and R is shown again
    // as appeared.
    delete presented.data();
    clock.advance(kTransitionMs);
    EXPECT_FALSE(log.contains("presented"));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(root->isAppeared());
    EXPECT_TRUE(root->view()->isVisible());

    // And the presenter can present again.
    root->presentViewController(make("Q"), false);
    EXPECT_EQ(root->presentedViewController()->objectName(), "Q");
}

} // namespace
} // namespace velunto::ui::testing
