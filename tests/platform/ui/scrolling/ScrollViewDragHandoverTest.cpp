/*
 * Checks how a ScrollView takes over a press that a child took first, once the finger moves beyond
 * a slop distance. The list is 320x480 with content 2000 tall, holding a Button at y 100-200 and a
 * PressTaker at y 300-400, in content coordinates. Each drag call passes a movement, a step count,
 * a release kind and, last, the start point. The tests count the clicks and the events each child
 * hears.
 */
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "support/Drag.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace velunto::ui;
using velunto::testing::drag;
using velunto::testing::Release;

namespace drag_handover_test {

// A view that takes presses and counts what reaches it; a tap is a release inside it.
class PressTaker : public View
{
public:
    using View::View;
    int presses = 0;
    int moves = 0;
    int taps = 0;
    int releasesAway = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        ++moves;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The event position is in the view's own coordinates, so bounds() decides between a tap
        // and a release away.
        ++(bounds().contains(event->position()) ? taps : releasesAway);
        event->accept();
    }
};

class ScrollViewDragHandoverTest : public ::testing::Test
{
protected:
    // The children are placed in content coordinates; with offset 0 they match list coordinates.
    ScrollViewDragHandoverTest()
    {
        list.setContentSize(QSizeF(320, 2000));
        button = new Button(QRectF(0, 100, 320, 100));
        button->setTitle("Open");
        QObject::connect(button, &Button::clicked, [this] { ++clicks; });
        list.addSubview(button);
        picture = new PressTaker(QRectF(0, 300, 320, 100));
        list.addSubview(picture);
    }

    velunto::foundation::VirtualClock clock;
    ScrollView list{QRectF(0, 0, 320, 480)};
    Button *button = nullptr;
    PressTaker *picture = nullptr;
    int clicks = 0;
};

TEST_F(ScrollViewDragHandoverTest, ADragThatStartsOnAChildThatTakesTapsMovesTheList)
{
    // The press at (160,150) lands on the button; moving 120 up scrolls the list by 120 instead of
    // clicking it.
    drag(&list, QPointF(0, -120), 10, Release::Hold, QPointF(160, 150));
    EXPECT_EQ(list.contentOffset(), QPointF(0, 120)) << "from the button";
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isHighlighted());

    // At offset 120, the list point (160,250) is content y 370, inside the picture; a further 80
    // takes the offset to 200.
    drag(&list, QPointF(0, -80), 10, Release::Hold, QPointF(160, 250));
    EXPECT_EQ(list.contentOffset(), QPointF(0, 200)) << "from the picture";
    EXPECT_EQ(picture->presses, 1);
    EXPECT_EQ(picture->taps, 0);
    EXPECT_EQ(picture->releasesAway, 1) << "it hears the press end away from it";

    // Within the slop they stay taps, and the list stays.
    list.setContentOffset(QPointF(0, 0));
    drag(&list, QPointF(0, -5), 2, Release::Hold, QPointF(160, 150));
    drag(&list, QPointF(0, 5), 2, Release::Hold, QPointF(160, 350));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(picture->taps, 1);
    EXPECT_EQ(list.contentOffset(), QPointF(0, 0));

    // A pull from a child beyond the top rubber-bands as a pull on the list does.
    velunto::testing::Drag finger(&list, QPointF(160, 150));
    finger.moveBy(QPointF(0, 100));
    EXPECT_LT(list.contentOffset().y(), -40);
    EXPECT_TRUE(list.isDragging());
    finger.release();
    clock.advance(2000);
    EXPECT_EQ(list.contentOffset(), QPointF(0, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewDragHandoverTest, AViewThatKeepsItsDragsAndAListThatCannotMoveLeaveThePressAlone)
{
    // With setKeepsDrags the picture keeps the whole drag: the list stays still and every move
    // reaches the picture.
    picture->setKeepsDrags(true);
    drag(&list, QPointF(0, -120), 10, Release::Hold, QPointF(160, 350));
    EXPECT_EQ(list.contentOffset(), QPointF(0, 0));
    EXPECT_EQ(picture->moves, 11);
    // Either kind of release is accepted here; the check is that exactly one release reaches the
    // picture.
    EXPECT_EQ(picture->releasesAway + picture->taps, 1);

    // Sideways, nothing around the button moves: the press stays the button's, released inside it.
    drag(&list, QPointF(-100, 0), 10, Release::Hold, QPointF(300, 150));
    EXPECT_EQ(list.contentOffset(), QPointF(0, 0));
    EXPECT_EQ(clicks, 1);
}

// The sideways drag starts on a button inside a vertical page of a two-page pager; after the clock
// settles, the pager is expected on page 2 (x = 320) with the page unscrolled.
TEST_F(ScrollViewDragHandoverTest, ASidewaysDragOnAButtonInAListTurnsThePagerAroundIt)
{
    ScrollView pager(QRectF(0, 0, 320, 480));
    pager.setPagingEnabled(true);
    pager.setContentSize(QSizeF(640, 480));
    auto *page = new ScrollView(QRectF(0, 0, 320, 480));
    page->setContentSize(QSizeF(320, 2000));
    auto *pageButton = new Button(QRectF(0, 100, 320, 100));
    page->addSubview(pageButton);
    pager.addSubview(page);

    drag(&pager, QPointF(-200, 10), 10, Release::Hold, QPointF(260, 150));
    clock.advance(1000);
    EXPECT_EQ(pager.contentOffset(), QPointF(320, 0));
    EXPECT_EQ(page->contentOffset(), QPointF(0, 0));
}

} // namespace drag_handover_test
