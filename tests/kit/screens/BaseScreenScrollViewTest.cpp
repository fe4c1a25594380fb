/*
 * Tests how KQBaseViewContrller's content KQScrollView follows the keyboard: the bottom inset is
 * set from the keyboard height less btmHeight, a tap dismisses with a movement threshold, and the
 * keyboard goes when the screen is left or its navigation deleted. It also checks that the
 * automatic content size only grows. FormScene shows a base screen with one text field in its
 * content, waiting for the window to become active and for the transition to finish before each
 * test.
 */
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/KQScrollView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/TextField.h"
#include "support/Drag.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>

#include <QTest>

namespace velunto::kit {
namespace {

// A form screen: one text field in the content area, on screen in the window.
struct FormScene
{
    FormScene()
    {
        screen = new KQBaseViewContrller;
        window.setRootViewController(new KQNavigationController(screen));
        field = new ui::TextField(QRectF(20, 20, 200, 40));
        screen->viewContent()->addMySubView(field);
        window.makeKeyAndVisible();
        // Waits for the window to become active before the tests give the field focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        testing::advance(clock, ui::ViewControllerTransition::kDurationMs + 1);
    }
    KQScrollView *content() { return screen->viewContent(); }

    foundation::VirtualClock clock;
    ui::Window window;
    KQBaseViewContrller *screen = nullptr;
    ui::TextField *field = nullptr;
};

TEST(BaseScreenScrollViewTest, KeyboardMovesTheBottomInsetLessTheIgnoredHeight)
{
    struct Case
    {
        qreal btmHeight;
        qreal bottomInset;
    };
    // The inset is the keyboard's 216 less btmHeight, never below zero: 50 gives 166, and both 216
    // and 300 give 0.
    for (const Case &testCase : {Case{0, 216}, Case{50, 166}, Case{216, 0}, Case{300, 0}}) {
        SCOPED_TRACE(testCase.btmHeight);
        FormScene scene;
        scene.content()->setBtmHeight(testCase.btmHeight);
        scene.field->becomeFirstResponder();
        ASSERT_TRUE(scene.window.isKeyboardVisible());
        EXPECT_EQ(scene.content()->contentInset(), QMarginsF(0, 0, 0, testCase.bottomInset));

        // Ending editing puts the inset back to zero.
        scene.window.endEditing();
        EXPECT_EQ(scene.content()->contentInset(), QMarginsF());
    }
}

TEST(BaseScreenScrollViewTest, AViewThatStoppedFollowingTheKeyboardKeepsItsInset)
{
    FormScene scene;
    // With auto inset off, the keyboard leaves the inset at zero.
    scene.content()->setIsAutoSetInset(false);
    scene.field->becomeFirstResponder();
    ASSERT_TRUE(scene.window.isKeyboardVisible());
    EXPECT_EQ(scene.content()->contentInset(), QMarginsF());
}

TEST(BaseScreenScrollViewTest, ATapDismissesTheKeyboardAndAMovedTouchDoesNot)
{
    struct Case
    {
        QPointF movement;
        bool dismisses;
    };
    // A tap is a touch that moves less than 30 points squared.
    const Case cases[] = {{{0, 0}, true}, {{5, 0}, true}, {{3, 4}, true}, {{6, 0}, false}, {{4, 4}, false}};
    for (const Case &testCase : cases) {
        SCOPED_TRACE(::testing::PrintToString(testCase.movement));
        FormScene scene;
        scene.field->becomeFirstResponder();
        ASSERT_TRUE(scene.window.isKeyboardVisible());

        // Drags on the content from 150,300 by the case's movement.
        testing::drag(scene.content(), testCase.movement, 1, testing::Release::Hold, QPointF(150, 300));
        EXPECT_EQ(!scene.window.isKeyboardVisible(), testCase.dismisses);
        EXPECT_EQ(scene.field->isFirstResponder(), !testCase.dismisses);
        if (testCase.dismisses) {
            EXPECT_EQ(scene.content()->contentInset(), QMarginsF());
        }
    }
}

TEST(BaseScreenScrollViewTest, LeavingTheScreenTakesTheKeyboardAway)
{
    FormScene scene;
    scene.field->becomeFirstResponder();
    ASSERT_TRUE(scene.window.isKeyboardVisible());
    // Pushing another screen resigns the field and hides the keyboard.
    scene.screen->navigationController()->pushViewController(new KQBaseViewContrller, false);
    EXPECT_FALSE(scene.window.isKeyboardVisible());
    EXPECT_FALSE(scene.field->isFirstResponder());
}

TEST(BaseScreenScrollViewTest, DeletingTheNavigationWhileAFieldIsFocusedReachesNoHalfGoneView)
{
    FormScene scene;
    scene.field->becomeFirstResponder();
    ASSERT_TRUE(scene.window.isKeyboardVisible());
    // The field goes while its scroll view's base destructor deletes the children, and the window posts
    // the keyboard notice from the field's destructor.
    delete scene.window.rootViewController();
    // The keyboard is hidden once the navigation is gone.
    EXPECT_FALSE(scene.window.isKeyboardVisible());
}

TEST(BaseScreenScrollViewTest, AutomaticContentSizeOnlyGrowsAndAnExplicitOneMayShrink)
{
    // Not in a window: content sizing works on the view alone.
    KQScrollView view(QRectF(0, 0, 320, 480));
    auto *tall = new ui::View(QRectF(0, 850, 100, 50));
    view.addMySubView(new ui::View(QRectF(10, 10, 300, 40)));
    view.addMySubView(tall);
    // 310 is the right edge 10 + 300, and 900 is the bottom edge 850 + 50.
    EXPECT_EQ(view.contentSize(), QSizeF(310, 900));

    delete tall;
    // Recomputing after the tall view is deleted keeps 900, because the automatic size never
    // shrinks.
    view.autoSetContentSize();
    EXPECT_EQ(view.contentSize(), QSizeF(310, 900)) << "never shrinks by itself";

    // An explicit size can shrink the content size.
    view.setViewContentSize(QSizeF(320, 200));
    EXPECT_EQ(view.contentSize(), QSizeF(320, 200));
    view.autoSetContentSize();
    EXPECT_EQ(view.contentSize(), QSizeF(320, 200)) << "grows from the size set: the field still fits";
    // A 500-wide child grows only the width; its bottom edge at 10 is inside 200, so the height
    // stays, and lastContentSize follows the new size.
    view.addMySubView(new ui::View(QRectF(0, 0, 500, 10)));
    EXPECT_EQ(view.contentSize(), QSizeF(500, 200));
    EXPECT_EQ(view.lastContentSize(), QSizeF(500, 200));
}

} // namespace
} // namespace velunto::kit
