#include "kit/KQToastView.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/Window.h"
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
    KQToastViewTest()
    {
        window.setBackgroundColor(Qt::white);
        window.makeKeyAndVisible();
    }

    foundation::VirtualClock clock;
    ui::Window window;
    const QPointF screenCentre{375.0 / 2, 667.0 / 2};
};

TEST_F(KQToastViewTest, ShortTextTakesTheMinimumWidthAtTheCentre)
{
    KQToastView *toast = KQToastView::showText("好");
    ASSERT_NE(toast, nullptr);
    const qreal textHeight = ui::TextMeasure::sizeOfText("好", ui::Font::systemFont(14), 250).height();

    EXPECT_EQ(toast->frame().width(), 100);
    EXPECT_DOUBLE_EQ(toast->frame().height(), textHeight + 20);
    EXPECT_EQ(toast->center(), screenCentre);
    EXPECT_EQ(toast->textWidth(), 250);
    EXPECT_TRUE(kit::isShowingIn(toast, &window));
    EXPECT_EQ(kit::visibleViews<KQToastView>(&window).last(), toast);
}

TEST_F(KQToastViewTest, LongTextIsCappedAtTwoHundredPointsOfText)
{
    KQToastView *toast = KQToastView::showText(QString("网络连接失败，请稍后再试。").repeated(40));
    ASSERT_NE(toast, nullptr);

    EXPECT_DOUBLE_EQ(toast->frame().height(), 220);
    EXPECT_GT(toast->frame().width(), 200);
    EXPECT_LE(toast->frame().width(), 260);
    EXPECT_EQ(toast->center(), screenCentre);
}

TEST_F(KQToastViewTest, StaysOneAndAHalfSecondsThenFadesForHalfASecond)
{
    QPointer<KQToastView> toast = KQToastView::showText("已复制");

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
    QPointer<KQToastView> second = KQToastView::showText("第二条消息");

    EXPECT_EQ(first->center(), screenCentre);
    EXPECT_EQ(second->center(), screenCentre);
    EXPECT_EQ(kit::visibleViews<KQToastView>(&window), (QList<KQToastView *>{first, second}));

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
    const QPointF leftEdge(toast->frame().left() + 2, toast->frame().center().y());
    EXPECT_LT(qGray(shot.pixel((leftEdge * shot.devicePixelRatio()).toPoint())), 80) << "the dark box shows";
}

TEST(KQToastViewNoWindowTest, NothingToShowOnWithoutAWindow)
{
    EXPECT_EQ(KQToastView::showText("好"), nullptr);
}

} // namespace
