/*
 * Shows AlertView and ActionSheet in a key window and taps their buttons, which are found by
 * title. A tap must hand the same index to the delegate and to the callback and then remove the
 * view. The tests also check that newer alerts stack above older ones and shield the screen below,
 * and that the text-input style gives its text to the delegate and stays clear of the keyboard.
 * Deleted alerts and deleted delegates must hear nothing, an alert with no window becomes its own
 * top-level view, and a screenshot checks the dimming, the box and its text.
 */
#include "platform/ui/views/AlertView.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TextField.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace velunto::ui;
using namespace velunto::testing;

namespace {

struct RecordingDelegate : QObject, AlertViewDelegate, ActionSheetDelegate
{
    void alertViewClickedButtonAtIndex(AlertView *alertView, int index) override
    {
        alertIndexes << index;
        // Only the input style has a field at index 0. The text is read during the click, so typed
        // is what the delegate saw at that moment.
        if (alertView->textFieldAtIndex(0))
            typed = alertView->textFieldAtIndex(0)->text();
    }
    void actionSheetClickedButtonAtIndex(ActionSheet *, int index) override { sheetIndexes << index; }

    QList<int> alertIndexes;
    QList<int> sheetIndexes;
    QString typed;
};

class AlertViewTest : public ::testing::Test
{
protected:
    // With a key window up, shown alerts and sheets appear inside it, which is where visibleViews
    // looks.
    AlertViewTest() { window.makeKeyAndVisible(); }

    // Returns null both when no view has the text and when the view found is not a Button, because
    // qobject_cast yields null for either.
    Button *tapTarget(const QString &text) { return qobject_cast<Button *>(findByText(&window, text)); }

    Window window;
    RecordingDelegate delegate;
};

TEST_F(AlertViewTest, ButtonIndexReachesDelegateAndCallbackAndTheAlertGoes)
{
    const struct
    {
        const char *title;
        int index;
    } cases[] = {{"取消", 0}, {"确定", 1}, {"稍后再说", 2}};
    for (const auto &c : cases) {
        QList<int> called;
        auto *alert =
            new AlertView(QStringLiteral("提示"), QStringLiteral("请重新登录"), &delegate,
                          QStringLiteral("取消"), {QStringLiteral("确定"), QStringLiteral("稍后再说")});
        alert->setCallback([&](int index) { called << index; });
        alert->show();
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->buttonTitleAtIndex(c.index), QString::fromUtf8(c.title));

        Button *button = tapTarget(QString::fromUtf8(c.title));
        ASSERT_NE(button, nullptr) << c.title;
        tap(button);
        EXPECT_EQ(delegate.alertIndexes.last(), c.index);
        EXPECT_EQ(called, QList<int>{c.index});
        // Removal is only checked after pending events run.
        processEvents();
        EXPECT_TRUE(visibleViews<AlertView>(&window).isEmpty());
    }
    EXPECT_EQ(delegate.alertIndexes.size(), 3);
}

TEST_F(AlertViewTest, LaterAlertsStackAboveAndTheScreenBelowGetsNoTaps)
{
    auto *screenButton = new Button(QRectF(0, 300, 375, 60));
    int screenTaps = 0;
    screenButton->addAction([&](Button *) { ++screenTaps; });
    window.addSubview(screenButton);

    QList<int> first;
    QList<int> second;
    auto *older = new AlertView(QString(), QStringLiteral("略过这条通知？"), nullptr, QStringLiteral("略过"),
                                {QStringLiteral("立即查看")});
    older->setCallback([&](int index) { first << index; });
    older->show();
    auto *newer = new AlertView(QStringLiteral("提示"), QStringLiteral("请重新登录"), nullptr, QString(),
                                {QStringLiteral("立即查看")});
    newer->setCallback([&](int index) { second << index; });
    newer->show();
    EXPECT_EQ(visibleViews<AlertView>(&window).last(), newer);

    // The screen button lies under both alerts, so the tap must not reach it.
    tap(screenButton);
    EXPECT_EQ(screenTaps, 0);
    // Both alerts show this title. The tap must go to the newer alert's button, since only second
    // records index 0.
    tap(tapTarget(QStringLiteral("立即查看")));
    EXPECT_EQ(second, QList<int>{0});
    EXPECT_TRUE(first.isEmpty());
    processEvents();
    // Once the newer alert is gone, the same title finds the older alert's button at index 1.
    tap(tapTarget(QStringLiteral("立即查看")));
    EXPECT_EQ(first, QList<int>{1});
}

TEST_F(AlertViewTest, TextFieldVariantHandsItsTextToTheDelegate)
{
    auto *alert = new AlertView(QStringLiteral("请输入您的昵称"), QString(), &delegate,
                                QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    alert->show();
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder());
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    typeText(alert->textFieldAtIndex(0), QStringLiteral("小明"));
    tap(tapTarget(QStringLiteral("确定")));
    EXPECT_EQ(delegate.alertIndexes, QList<int>{1});
    EXPECT_EQ(delegate.typed, QStringLiteral("小明"));
}

TEST(AlertViewKeyboardTest, TextFieldAlertKeepsClearOfTheKeyboard)
{
    // Screen size is global, so the test sets it back at the end. Only EXPECT checks come before
    // the reset, so a failed check still reaches it.
    Window::setScreenSize(QSizeF(320, 480));
    Window small;
    small.makeKeyAndVisible();
    auto *alert = new AlertView(QStringLiteral("请输入您的昵称"), QString(), nullptr, QStringLiteral("取消"),
                                {QStringLiteral("确定")});
    alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    alert->show();
    processEvents();
    EXPECT_TRUE(small.isKeyboardVisible());
    // The box's bottom edge may touch the keyboard's top edge but not cross it.
    EXPECT_LE(alert->boxFrame().bottom(), small.keyboardFrame().top());
    Window::setScreenSize(QSizeF(375, 667));
}

TEST_F(AlertViewTest, AnInputAlertDeletedWhileItsFieldIsFocusedHearsNothingOnItsWayOut)
{
    auto *alert = new AlertView(QStringLiteral("请输入您的昵称"), QString(), nullptr, QStringLiteral("取消"),
                                {QStringLiteral("确定")});
    alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    alert->show();
    // Focus and the keyboard only follow once the window is active, so the checks below need this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    processEvents();
    ASSERT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder());
    ASSERT_TRUE(window.isKeyboardVisible());
    // The field loses the focus as the alert's base destructor deletes it: the window posts the keyboard
    // notice then, and the alert must no longer hear it.
    delete alert;
    EXPECT_FALSE(window.isKeyboardVisible());
}

TEST_F(AlertViewTest, DestroyedDelegateIsNotCalled)
{
    auto *gone = new RecordingDelegate;
    int callbacks = 0;
    // The delegate is deleted while the alert is up. The tap must still run the callback once and
    // must not reach the deleted delegate.
    auto *alert = new AlertView(QString(), QStringLiteral("网络连接失败"), gone, QStringLiteral("好"));
    alert->setCallback([&](int) { ++callbacks; });
    alert->show();
    delete gone;
    tap(tapTarget(QStringLiteral("好")));
    EXPECT_EQ(callbacks, 1);
}

TEST(AlertViewWithoutWindowTest, ShowsAsItsOwnTopLevelView)
{
    // The key window from the fixtures has been destroyed, so this alert has no window to join.
    ASSERT_EQ(Window::keyWindow(), nullptr);
    int tapped = -1;
    auto *alert =
        new AlertView(QStringLiteral("提示"), QStringLiteral("没有窗口"), nullptr, QStringLiteral("知道了"));
    alert->setCallback([&](int index) { tapped = index; });
    alert->show();
    EXPECT_EQ(alert->frame().size(), Window::screenSize());
    tap(findByText(alert, QStringLiteral("知道了")));
    EXPECT_EQ(tapped, 0);
    EXPECT_FALSE(alert->isVisible());
    // Lets the alert's pending removal run before the test ends.
    processEvents();
}

TEST_F(AlertViewTest, SheetIndexesRunDestructiveOthersCancel)
{
    const struct
    {
        const char *title;
        int index;
    } cases[] = {{"相机", 0}, {"相册", 1}, {"取消", 2}};
    for (const auto &c : cases) {
        QList<int> called;
        auto *sheet = new ActionSheet(QString(), &delegate, QStringLiteral("取消"), QStringLiteral("相机"),
                                      {QStringLiteral("相册")});
        sheet->setCallback([&](int index) { called << index; });
        sheet->showInView(&window);
        // Sheet indexes run destructive first, then the other titles, then cancel last: 0, 1, 2
        // here.
        EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
        EXPECT_EQ(sheet->cancelButtonIndex(), 2);
        // The panel sits kMargin above the bottom of the window.
        EXPECT_DOUBLE_EQ(sheet->panelFrame().bottom(), window.height() - ActionSheet::kMargin);
        tap(tapTarget(QString::fromUtf8(c.title)));
        EXPECT_EQ(delegate.sheetIndexes.last(), c.index);
        EXPECT_EQ(called, QList<int>{c.index});
        processEvents();
        EXPECT_TRUE(visibleViews<ActionSheet>(&window).isEmpty());
    }
}

TEST_F(AlertViewTest, TapOnTheDimmedAreaCancelsTheSheet)
{
    auto *sheet = new ActionSheet(QString(), &delegate, QStringLiteral("取消"), QStringLiteral("保存图片"));
    sheet->setTag(1001);
    sheet->show();
    EXPECT_EQ(sheet->numberOfButtons(), 2);
    // The point (180, 40) is above the panel, in the dimmed area. A tap there reports the cancel
    // index, which is 1 because cancel follows the single destructive button.
    tapAt(sheet, QPoint(180, 40));
    EXPECT_EQ(delegate.sheetIndexes, QList<int>{1});
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(AlertViewTest, ScreenshotOfAChineseAlert)
{
    auto *alert = new AlertView(
        QStringLiteral("提示"),
        QStringLiteral("您已完成所有步骤，请耐心等待审核。审核通过后奖励将自动发放到您的账户。"), nullptr,
        QStringLiteral("取消"), {QStringLiteral("立即查看")});
    alert->show();
    processEvents();
    const QString path = saveScreenshot(&window, QStringLiteral("alert_chinese"));
    ASSERT_FALSE(path.isEmpty());
    const QImage shot(path);
    // The saved image, divided by its device pixel ratio, must match the window's size in points.
    ASSERT_EQ(shot.size() / shot.devicePixelRatio(), window.frame().size().toSize());

    const QRectF box = alert->boxFrame();
    EXPECT_EQ(box.width(), AlertView::kBoxWidth);
    EXPECT_NEAR(box.center().y(), window.height() / 2, 1);
    // Dimmed around the box, white inside it, and the text drawn in dark pixels.
    EXPECT_LT(QColor(shot.pixel(5, int(window.height()) - 5)).lightness(), 160);
    // 4 points inside the box's left edge, at its vertical centre, is clear of the text and must
    // be plain white.
    EXPECT_EQ(QColor(shot.pixel(int(box.left()) + 4, int(box.center().y()))), QColor(Qt::white));
    int dark = 0;
    for (int y = int(box.top()); y < int(box.bottom()); ++y)
        for (int x = int(box.left()); x < int(box.right()); ++x)
            dark += QColor(shot.pixel(x, y)).lightness() < 100 ? 1 : 0;
    // More than 200 dark pixels inside the box show that the title and message were drawn.
    EXPECT_GT(dark, 200);
}

} // namespace
