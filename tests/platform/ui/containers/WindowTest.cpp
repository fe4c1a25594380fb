/*
 * Checks Window together with the shared Application object. The covered paths are swapping the
 * root controller, appearing on makeKeyAndVisible, and the keyboard panel that text-input focus
 * shows and hides along with its notifications. Also covered are a window deleted while editing,
 * overlays over presented screens, and the colour of the status band. The last test covers the
 * badge shown in the title, the memory-warning shortcut, the URL handler and the screen metrics.
 * Each fixture test gets a fresh log, a fresh clock and a fresh window.
 */
#include "RecordingController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/View.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace velunto::ui::testing {
namespace {

class WindowTest : public ::testing::Test
{
protected:
    QStringList log;
    foundation::VirtualClock clock;
    Window window;
};

// The old hierarchy is a navigation stack A and B with P presented over it, so P is the only
// screen on show when the root is swapped.
TEST_F(WindowTest, SwappingTheRootEndsAndDestroysTheWholeOldHierarchy)
{
    auto *navigation = new NavigationController(new RecordingController("A", &log));
    navigation->pushViewController(new RecordingController("B", &log), false);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    navigation->presentViewController(new RecordingController("P", &log), false);
    // QPointer becomes null when the navigation controller is deleted, which is how the test sees
    // that the container itself also went; it logs nothing since it is not a RecordingController.
    QPointer<NavigationController> oldRoot = navigation;
    log.clear();

    auto *fresh = new RecordingController("N", &log);
    window.setRootViewController(fresh);
    EXPECT_EQ(window.rootViewController(), fresh);
    runDeferredDeletes();
    // Only the visible P gets disappear hooks, and all three old screens are destroyed only after
    // the deferred deletes run.
    EXPECT_EQ(log, (QStringList{"N didLoad", "P willDisappear", "N willAppear", "P didDisappear",
                                "N didAppear", "A destroyed", "B destroyed", "P destroyed"}));
    EXPECT_TRUE(oldRoot.isNull());
    EXPECT_EQ(fresh->view()->frame(), window.bounds());
}

// Setting the root loads its view straight away, but the appear hooks wait until the window is
// made key and visible.
TEST_F(WindowTest, TheRootAppearsWhenTheWindowIsMadeVisible)
{
    window.setRootViewController(new RecordingController("R", &log));
    EXPECT_EQ(log, QStringList{"R didLoad"});
    window.makeKeyAndVisible();
    EXPECT_EQ(log, (QStringList{"R didLoad", "R willAppear", "R didAppear"}));
    EXPECT_EQ(Window::keyWindow(), &window);
    EXPECT_EQ(Application::shared().window(), &window);
}

// The two observers append "<notification> <height>"; the observations are kept in the vector for
// the rest of the test.
TEST_F(WindowTest, TextInputFocusShowsAndHidesTheKeyboard)
{
    auto *root = new RecordingController("R", &log);
    window.setRootViewController(root);
    auto *name = new QLineEdit;
    auto *phone = new QLineEdit;
    root->view()->addSubview(name);
    root->view()->addSubview(phone);

    QStringList notices;
    auto &center = foundation::NotificationCenter::defaultCenter();
    std::vector<foundation::NotificationObservation> observations;
    for (const QString &notice :
         {foundation::kKeyboardWillShowNotification, foundation::kKeyboardWillHideNotification})
        observations.push_back(center.addObserver(notice, [&notices, notice](const QVariantMap &info) {
            notices.append(notice + " " + info.value("height").toString());
        }));
    window.makeKeyAndVisible();
    // Focus changes only produce focus events in an active window, so the test waits for
    // activation before setting focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(window.isKeyboardVisible()) << "no input is edited before one is chosen";

    name->setFocus();
    EXPECT_TRUE(window.isKeyboardVisible());
    // The 216-point keyboard sits at the bottom of the 667-point screen, at y = 667 - 216 = 451,
    // which is the panel geometry checked below.
    EXPECT_EQ(window.keyboardFrame(), QRectF(0, 667 - 216, 375, 216));
    const QWidget *panel = window.findChild<QWidget *>("keyboard");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(0, 451, 375, 216));

    // Moving focus from one input to another sends a second will-show; endEditing then takes the
    // focus away and sends one will-hide.
    phone->setFocus();
    window.endEditing();
    EXPECT_FALSE(window.isKeyboardVisible());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(phone->hasFocus());
    EXPECT_EQ(notices, (QStringList{"KeyboardWillShow 216", "KeyboardWillShow 216", "KeyboardWillHide 216"}));

    // Focus moving to something that takes no text also hides it.
    name->setFocus();
    // A plain widget that takes focus but takes no text.
    auto *button = new QWidget;
    button->setFocusPolicy(Qt::StrongFocus);
    root->view()->addSubview(button);
    button->setFocus();
    EXPECT_FALSE(window.isKeyboardVisible());

    // An input that resigns on its own leaves the focus with the window, never with the next input.
    name->setFocus();
    // After clearFocus the focus is expected on the window itself.
    name->clearFocus();
    EXPECT_FALSE(window.isKeyboardVisible());
    EXPECT_EQ(QApplication::focusWidget(), &window);
}

// The window is heap-allocated so it can be deleted mid-edit, and the observer is added only after
// the keyboard is showing.
TEST_F(WindowTest, AWindowDestroyedWhileEditingHearsNoFocusChangeOnItsWayOut)
{
    auto *other = new Window;
    auto *root = new RecordingController("R", &log);
    other->setRootViewController(root);
    auto *name = new QLineEdit;
    root->view()->addSubview(name);
    other->makeKeyAndVisible();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    name->setFocus();
    ASSERT_TRUE(other->isKeyboardVisible());

    int hides = 0;
    const foundation::NotificationObservation observation =
        foundation::NotificationCenter::defaultCenter().addObserver(
            foundation::kKeyboardWillHideNotification, [&hides](const QVariantMap &) { ++hides; });
    // The focus leaves the input while the base destructor runs, when the window is half gone.
    delete other;
    EXPECT_EQ(hides, 0);
}

// The presented screen is added after the overlay, yet the overlay's centre (150,350) is still
// expected to hit the overlay, which stays a direct child of the window.
TEST_F(WindowTest, OverlaysStayAboveScreensPresentedLater)
{
    auto *root = new RecordingController("R", &log);
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    auto *overlay = new View(QRectF(100, 300, 100, 100));
    window.presentOverlay(overlay);
    root->presentViewController(new RecordingController("P", &log), false);
    EXPECT_EQ(window.childAt(150, 350), overlay);
    EXPECT_EQ(overlay->parentWidget(), &window);
}

// The band is the top 20 rows, the status bar height checked in ApplicationTest; pixel (5,5)
// samples it.
TEST_F(WindowTest, TheStatusBandTakesTheColourOfTheScreenOnTop)
{
    auto *root = new RecordingController("R", &log);
    window.setRootViewController(root);
    root->view()->setBackgroundColor(Qt::yellow);
    window.makeKeyAndVisible();
    auto bandColour = [this] { return QColor(window.grab(QRect(0, 0, 375, 20)).toImage().pixel(5, 5)); };
    EXPECT_EQ(bandColour(), QColor(Qt::yellow)) << "clear: the screen's own top shows";

    root->setStatusBarColor(Qt::red);
    EXPECT_EQ(bandColour(), QColor(Qt::red));
    auto *presented = new RecordingController("P", &log);
    presented->setStatusBarColor(Qt::blue);
    // The presented screen's colour replaces the root's once it is on top.
    root->presentViewController(presented, false);
    EXPECT_EQ(bandColour(), QColor(Qt::blue));
}

// A badge of 3 is expected to add " (3)" to the window title, and a badge of 0 to remove it.
TEST(ApplicationTest, BadgeTitleMemoryWarningAndOpenUrl)
{
    foundation::VirtualClock clock;
    Window window;
    window.makeKeyAndVisible();
    Application &app = Application::shared();

    app.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(window.windowTitle(), "Velunto (3)");
    app.setApplicationIconBadgeNumber(0);
    EXPECT_EQ(window.windowTitle(), "Velunto");

    QSignalSpy warnings(&app, &Application::memoryWarning);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Ctrl+Shift+M on the active window is expected to raise one memoryWarning.
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(warnings.size(), 1);

    QList<QUrl> opened;
    // With no handler set, openUrl answers false; once a handler is set, its return value is
    // passed back.
    EXPECT_FALSE(app.openUrl(QUrl("velunto://task/1")));
    app.setOpenUrlHandler([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    EXPECT_TRUE(app.openUrl(QUrl("velunto://task/1")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("velunto://task/1")});
    // The handler captures the local list by reference, so it is cleared before that list goes out
    // of scope, because the Application object is shared.
    app.setOpenUrlHandler(nullptr);

    EXPECT_EQ(Application::statusBarHeight(), 20);
    EXPECT_EQ(Application::screenBounds(), QRectF(0, 0, 375, 667));
}

} // namespace
} // namespace velunto::ui::testing
