#include "platform/foundation/VirtualClock.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace velunto::ui;

namespace {

// Delivers `event` over `target` as the system does: a view that does not take it passes it outwards
// (an event sent by the application would stop at `target`).
bool deliver(QWidget *target, QWheelEvent &event)
{
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
    return event.isAccepted();
}

// A turn of the wheel over `target`, in notches (down positive); answers whether a view took it.
bool wheel(QWidget *target, qreal notchesDown)
{
    QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, int(-notchesDown * 120)), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    return deliver(target, event);
}

// A touchpad's movement over `target`, in points.
bool swipe(QWidget *target, const QPoint &points)
{
    QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), points, points * 2, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    return deliver(target, event);
}

class ScrollViewWheelTest : public ::testing::Test
{
protected:
    ScrollViewWheelTest()
    {
        pager.setPagingEnabled(true);
        pager.setContentSize(QSizeF(300, 200));
        list = new ScrollView(QRectF(0, 0, 100, 200));
        list->setContentSize(QSizeF(100, 500));
        pager.addSubview(list);
        QObject::connect(list, &ScrollView::didScroll, [this] { ++scrolls; });
        pager.show();
    }

    velunto::foundation::VirtualClock clock;
    ScrollView pager{QRectF(0, 0, 100, 200)};
    ScrollView *list = nullptr;
    int scrolls = 0;
};

TEST_F(ScrollViewWheelTest, TheWheelScrollsAListWithinItsBounds)
{
    const qreal notch = QApplication::wheelScrollLines() * 20;
    // Over a row of the list (its content), the list takes it.
    EXPECT_TRUE(wheel(list->contentView(), 1));
    EXPECT_EQ(list->contentOffset(), QPointF(0, notch));
    EXPECT_GT(scrolls, 0);
    EXPECT_FALSE(list->isDragging());

    EXPECT_TRUE(wheel(list->contentView(), 100));
    EXPECT_EQ(list->contentOffset(), QPointF(0, 300)) << "never beyond the end";
    EXPECT_FALSE(wheel(list->contentView(), 1)) << "at the end the wheel goes to what lies around";

    EXPECT_TRUE(wheel(list->contentView(), -100));
    EXPECT_EQ(list->contentOffset(), QPointF(0, 0));
    list->setAlwaysBounceVertical(true);
    EXPECT_FALSE(wheel(list->contentView(), -1)) << "no pull beyond the top";
    EXPECT_EQ(list->contentOffset(), QPointF(0, 0));

    // A touchpad moves it by its own points.
    EXPECT_TRUE(swipe(list->contentView(), QPoint(0, -35)));
    EXPECT_EQ(list->contentOffset(), QPointF(0, 35));
    EXPECT_EQ(pager.contentOffset(), QPointF(0, 0));

    list->setScrollEnabled(false);
    EXPECT_FALSE(wheel(list->contentView(), 1));
    EXPECT_EQ(list->contentOffset(), QPointF(0, 35));
}

TEST_F(ScrollViewWheelTest, ASidewaysSwipeOverAListTurnsThePageAroundIt)
{
    QStringList ended;
    QObject::connect(&pager, &ScrollView::didEndDecelerating, [&] { ended << "page"; });
    EXPECT_TRUE(swipe(list->contentView(), QPoint(-12, 1)));
    EXPECT_TRUE(swipe(list->contentView(), QPoint(-12, 1))) << "taken while the page turns";
    velunto::testing::advance(clock, ScrollView::kAnimationMs + 20);
    EXPECT_EQ(pager.contentOffset(), QPointF(100, 0));
    EXPECT_EQ(list->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(ended, QStringList{"page"});

    EXPECT_TRUE(swipe(&pager, QPoint(-30, 0)));
    velunto::testing::advance(clock, ScrollView::kAnimationMs + 20);
    EXPECT_EQ(pager.contentOffset(), QPointF(200, 0));
    EXPECT_FALSE(swipe(&pager, QPoint(-30, 0))) << "the last page";
}

} // namespace
