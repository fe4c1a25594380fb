/*
 * Tests KQToastView::showText on a visible window with a virtual clock. The toast lays its text
 * out in a 250-point width with at least 100 points of width and 20 points added to the text
 * height. It is centred on the window and placed under an alert that is already up. It stays at
 * full opacity for 1.5 s, fades over 0.5 s and is then deleted. Pixel checks read screenshots
 * saved from the window, and with no window showText returns nullptr.
 */
#include "kit/widgets/KQToastView.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextMeasure.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"
#include "support/ViewQuery.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace foundation = velunto::foundation;
namespace ui = velunto::ui;
namespace kit = velunto::testing;
using kit::advance;
using velunto::kit::KQToastView;

namespace {

class KQToastViewTest : public ::testing::Test
{
protected:
    // showText needs a visible key window to host the toast; the white background is what the
    // screenshot pixel checks compare against.
    KQToastViewTest()
    {
        window.setBackgroundColor(Qt::white);
        window.makeKeyAndVisible();
    }

    foundation::VirtualClock clock;
    ui::Window window;
    // The centre of the 375 by 667 point window.
    const QPointF screenCentre{375.0 / 2, 667.0 / 2};
};

TEST_F(KQToastViewTest, ShortTextTakesTheMinimumWidthAtTheCentre)
{
    KQToastView *toast = KQToastView::showText("好");
    ASSERT_NE(toast, nullptr);
    const qreal textHeight = ui::TextMeasure::sizeOfText("好", ui::Font::systemFont(14), 250).height();

    // One character is far narrower than the minimum, so the width is raised to 100 while the text
    // is still laid out in 250; the height is the measured text height plus 20.
    EXPECT_EQ(toast->frame().width(), 100);
    EXPECT_DOUBLE_EQ(toast->frame().height(), textHeight + 20);
    EXPECT_EQ(toast->center(), screenCentre);
    EXPECT_EQ(toast->textWidth(), 250);
    EXPECT_TRUE(kit::isShowingIn(toast, &window));
    // visibleViews lists toasts in window order, with the newest last.
    EXPECT_EQ(kit::visibleViews<KQToastView>(&window).last(), toast);
}

TEST_F(KQToastViewTest, ALongTextGrowsTheToastUpToTheWindowAndThenEndsInAnEllipsis)
{
    const QFont font = ui::Font::systemFont(14);
    struct Case
    {
        int repeats;
        bool cut;
    };
    // Twenty repeats still fit in the window's height; 200 do not and must be cut short.
    for (const Case c : {Case{20, false}, Case{200, true}}) {
        const QString text = QString("网络连接失败，请稍后再试。").repeated(c.repeats);
        SCOPED_TRACE(c.repeats);
        KQToastView *toast = KQToastView::showText(text);
        ASSERT_NE(toast, nullptr);
        const qreal textHeight =
            ui::TextMeasure::sizeOfText(text, font, 250, ui::LineBreakMode::CharWrap).height();
        ASSERT_GT(textHeight, 200) << "more than the old 200-point cap";
        const QStringList lines = toast->displayedLines();
        ASSERT_FALSE(lines.isEmpty());
        if (c.cut) {
            // Text taller than the window caps the toast at the window's 667 points, and the last
            // shown line ends in U+2026, the horizontal ellipsis.
            EXPECT_DOUBLE_EQ(toast->frame().height(), 667) << "the window's height";
            EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
        } else {
            EXPECT_DOUBLE_EQ(toast->frame().height(), textHeight + 20);
            EXPECT_EQ(lines.join(QString()), text) << "every character shows";
        }
        EXPECT_EQ(toast->center(), screenCentre);
        // The clock is never advanced here, so each toast is removed by hand before the next case.
        toast->removeFromSuperview();
        toast->deleteLater();
    }
}

TEST_F(KQToastViewTest, AToastShownWhileAnAlertIsUpLiesUnderIt)
{
    // The alert is shown first; the toast that follows must still be placed below it.
    auto *alert = new ui::AlertView("提示", "请重新登录", nullptr, "登录");
    alert->show();
    KQToastView *toast = KQToastView::showText("已复制");
    kit::processEvents();

    const QList<QObject *> layers = window.children();
    // A lower index among the window's children means drawn underneath.
    EXPECT_LT(layers.indexOf(toast), layers.indexOf(alert));
    const QString path = kit::saveScreenshot(&window, "toast_under_alert");
    ASSERT_FALSE(path.isEmpty());
    const QImage shot(path);
    // Frames are in points, so multiplying by the device pixel ratio finds the matching pixel in
    // the screenshot.
    const QPointF centre = toast->frame().center() * shot.devicePixelRatio();
    EXPECT_GT(qGray(shot.pixel(centre.toPoint())), 200) << "the alert's white box covers the dark toast";
    alert->dismiss();
}

TEST_F(KQToastViewTest, StaysOneAndAHalfSecondsThenFadesForHalfASecond)
{
    QPointer<KQToastView> toast = KQToastView::showText("已复制");

    // Alpha is still 1 at 1500 ms, near 0.5 halfway through the fade, and the toast is deleted
    // exactly at 2000 ms, as the QPointer turning null shows.
    advance(clock, 1500);
    EXPECT_EQ(toast->alpha(), 1);
    advance(clock, 250);
    EXPECT_NEAR(toast->alpha(), 0.5, 0.05);
    advance(clock, 249);
    ASSERT_FALSE(toast.isNull());
    advance(clock, 1);
    EXPECT_TRUE(toast.isNull());
}

TEST_F(KQToastViewTest, TwoToastsLieOnTopOfEachOtherAndLeaveOnTheirOwnTime)
{
    QPointer<KQToastView> first = KQToastView::showText("第一条");
    advance(clock, 1000);
    // The second toast appears 1000 ms after the first; both sit at the centre rather than being
    // stacked apart.
    QPointer<KQToastView> second = KQToastView::showText("第二条消息");

    EXPECT_EQ(first->center(), screenCentre);
    EXPECT_EQ(second->center(), screenCentre);
    EXPECT_EQ(kit::visibleViews<KQToastView>(&window), (QList<KQToastView *>{first, second}));

    // At 2000 ms the first has reached its own lifetime and is gone; the second lasts until 3000
    // ms.
    advance(clock, 1000);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    advance(clock, 1000);
    EXPECT_TRUE(second.isNull());
}

TEST_F(KQToastViewTest, ChineseToastScreenshot)
{
    KQToastView *toast = KQToastView::showText("服务器数据出错，请稍后重试");
    kit::processEvents();
    const QString path = kit::saveScreenshot(&window, "toast_chinese");
    ASSERT_FALSE(path.isEmpty());

    const QImage shot(path);
    // A point 2 points in from the left edge lies on the box but clear of the text, so it must be
    // dark.
    const QPointF leftEdge(toast->frame().left() + 2, toast->frame().center().y());
    EXPECT_LT(qGray(shot.pixel((leftEdge * shot.devicePixelRatio()).toPoint())), 80) << "the dark box shows";
}

TEST(KQToastViewNoWindowTest, NothingToShowOnWithoutAWindow)
{
    // This test makes no window, so there is nothing to host a toast on.
    EXPECT_EQ(KQToastView::showText("好"), nullptr);
}

} // namespace
