/*
 * Checks TabBarController against three RecordingController screens, A, B and C, each with its own
 * tab item, installed in a tab controller that is the root of a visible window. Tests change the
 * selection either from code or by clicking a bar button, then compare the shared hook log, the
 * selected index, the button states and the views. The fixture clears the log after setup, so
 * every expected list starts at the test's own action. GateDelegate stands between a tap and the
 * switch: it records each question and can refuse chosen tab indices.
 */
#include "RecordingController.h"

#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarButton.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/containers/TabBarControllerDelegate.h"
#include "platform/ui/containers/TabBarItem.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/View.h"

#include <QTest>
#include <gtest/gtest.h>

namespace velunto::ui::testing {
namespace {

// Refuses the tabs it is told to and records what it was asked.
class GateDelegate : public QObject, public TabBarControllerDelegate
{
public:
    // Tab indices whose selection is refused, looked up by the controller's current position in
    // the tab list.
    QList<int> refused;
    QStringList asked;

    bool shouldSelectViewController(TabBarController *tabs, ViewController *controller) override
    {
        // The objectName matches the screen's name, as the expected "should C" and "did B" entries
        // show.
        asked.append("should " + controller->objectName());
        // indexOf answers -1 for a controller not in the list, so such a controller is refused
        // only if refused holds -1.
        return !refused.contains(int(tabs->viewControllers().indexOf(controller)));
    }
    void didSelectViewController(TabBarController *, ViewController *controller) override
    {
        asked.append("did " + controller->objectName());
    }
};

class TabBarControllerTest : public ::testing::Test
{
protected:
    // Building the window loads A and makes it appear, which is why the log is cleared at the end;
    // A is already loaded when a test starts.
    void SetUp() override
    {
        for (const char *name : {"A", "B", "C"}) {
            auto *screen = new RecordingController(name, &log);
            screen->setTabBarItem(new TabBarItem(name, Image(), Image()));
            screens.append(screen);
        }
        tabs = new TabBarController;
        tabs->setViewControllers(screens);
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        log.clear();
    }

    // QTest::mouseClick with no position clicks the centre of the button, which goes through the
    // bar's tap path and so consults the delegate.
    void tap(int index) { QTest::mouseClick(tabs->tabBar()->buttonAt(index), Qt::LeftButton); }

    QStringList log;
    foundation::VirtualClock clock;
    Window window;
    QList<ViewController *> screens;
    TabBarController *tabs = nullptr;
};

// The expected order is: the new screen loads first, then the will-hooks of the old and new
// screens, then their did-hooks.
TEST_F(TabBarControllerTest, SwitchingTabsCallsEachHookOnceInOrder)
{
    tabs->setSelectedIndex(1);
    EXPECT_EQ(log,
              (QStringList{"B didLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
    EXPECT_EQ(tabs->selectedViewController(), screens[1]);
    EXPECT_TRUE(tabs->tabBar()->buttonAt(1)->isSelected());
    // The screen that was let go keeps its view but hides it.
    EXPECT_FALSE(screens[0]->view()->isVisible());

    log.clear();
    // Selecting the index that is already shown logs nothing, so after the clear only the B to A
    // switch from the tap appears.
    tabs->setSelectedIndex(1);
    tap(0);
    EXPECT_EQ(log, (QStringList{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
}

// A refused tap leaves the index, both button states and the log untouched, while the delegate
// still records that it was asked.
TEST_F(TabBarControllerTest, TheDelegateCanRefuseATappedTab)
{
    GateDelegate gate;
    gate.refused = {2};
    tabs->setDelegate(&gate);

    tap(2);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(tabs->tabBar()->buttonAt(0)->isSelected());
    EXPECT_FALSE(tabs->tabBar()->buttonAt(2)->isSelected());
    EXPECT_TRUE(log.isEmpty());

    tap(1);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // "should C" comes from the refused tap, which gets no "did" entry; the accepted tap to B gets
    // both.
    EXPECT_EQ(gate.asked, (QStringList{"should C", "should B", "did B"}));

    // Selecting from code does not ask.
    tabs->setSelectedIndex(2);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(gate.asked.size(), 3);
}

// The delegate is deleted while still set, and the test expects the tap to go through as if no
// delegate had been set.
TEST_F(TabBarControllerTest, ADestroyedDelegateIsNoLongerAsked)
{
    auto *gate = new GateDelegate;
    gate->refused = {1};
    tabs->setDelegate(gate);
    delete gate;
    tap(1);
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

// Tab 0 becomes a navigation stack rooted at N, with M pushed on top; tapping the tab that is
// already shown is expected to pop back to N.
TEST_F(TabBarControllerTest, TappingTheShownTabTakesItsStackBackToTheRoot)
{
    auto *root = new RecordingController("N", &log);
    auto *navigation = new NavigationController(root);
    tabs->setViewControllers({navigation, screens[1]});
    // Replacing the tabs schedules A and C for deletion, and that runs here before the stack is
    // used.
    runDeferredDeletes();
    navigation->pushViewController(new RecordingController("M", &log), false);
    tap(0);
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController *>{root});
    // N reaches the tab controller through its navigation container, while keeping its own
    // navigation controller.
    EXPECT_EQ(root->tabBarController(), tabs);
    EXPECT_EQ(root->navigationController(), navigation);
}

// Only A was ever shown, so only A logs disappear hooks; B and C just log their destruction once
// the deferred deletes run.
TEST_F(TabBarControllerTest, ReplacingTheTabsDestroysTheOldOnesAndKeepsExtraBarViews)
{
    // The dot covers (0,0)-(10,10) of the bar, so the point (5,5) hit-tests the dot and not the
    // first button laid out below it.
    auto *dot = new View(QRectF(0, 0, 10, 10));
    tabs->tabBar()->addSubview(dot);
    auto *fresh = new RecordingController("D", &log);
    tabs->setViewControllers({fresh});
    runDeferredDeletes();
    EXPECT_EQ(log, (QStringList{"D didLoad", "A willDisappear", "D willAppear", "A didDisappear",
                                "D didAppear", "A destroyed", "B destroyed", "C destroyed"}));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // The dot stays above the new buttons.
    const QWidget *top = tabs->tabBar()->childAt(5, 5);
    EXPECT_EQ(top, dot);
}

TEST_F(TabBarControllerTest, TheBarLiesOverTheSelectedScreenAndHidesWithoutMovingIt)
{
    // In a 375x667 window the 49-point bar sits at y = 667 - 49 = 618, drawn over the full-height
    // screen rather than shrinking it.
    EXPECT_EQ(tabs->tabBar()->frame(), QRectF(0, 667 - 49, 375, 49));
    EXPECT_EQ(screens[0]->view()->frame(), QRectF(0, 0, 375, 667));
    tabs->tabBar()->setViewHidden(true);
    EXPECT_FALSE(tabs->tabBar()->isVisible());
    EXPECT_EQ(screens[0]->view()->frame(), QRectF(0, 0, 375, 667));
}

// Every picture is a solid 20x20 image; the blue tint is set but the expected pixels keep the
// pictures' own colours.
TEST_F(TabBarControllerTest, PicturesAreDrawnInTheirOwnColoursPerState)
{
    auto picture = [](QColor color) {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(color);
        return Image(image);
    };
    for (ViewController *screen : screens) {
        screen->tabBarItem()->setImage(picture(Qt::red));
        screen->tabBarItem()->setSelectedImage(picture(Qt::green));
    }
    tabs->tabBar()->setTintColor(Qt::blue);
    const QImage bar = tabs->tabBar()->grab().toImage();
    // 375 / 3 gives an integer slot width of 125, so x = 62 falls in the selected first slot
    // (green) and x = 187 in the unselected second slot (red).
    const int slot = 375 / 3;
    EXPECT_EQ(QColor(bar.pixel(slot / 2, 19)), QColor(Qt::green));
    EXPECT_EQ(QColor(bar.pixel(slot + slot / 2, 19)), QColor(Qt::red));
}

} // namespace
} // namespace velunto::ui::testing
