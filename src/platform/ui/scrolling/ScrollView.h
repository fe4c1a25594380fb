#pragma once

#include "ScrollViewDelegate.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QMarginsF>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

namespace velunto::foundation {
class Timer;
}

namespace velunto::ui {

class ScrollViewContentView;
class ScrollViewDeceleration;

// A view that shows a part of a larger content and moves it under the finger.
//
// The content lives in a content view; `addSubview` on the scroll view adds to it, and frames of those
// subviews are in content coordinates. The content offset is the content point shown at the top left of
// the scroll view; it goes below the smallest offset (negative while the content is pulled down past its
// top) and beyond the largest one while dragged with bouncing on. The content inset adds scrollable room
// around the content: offsets range from (-left, -top) to (content width + right - width,
// content height + bottom - height), never below the smallest.
//
// A mouse drag is the finger. A press on the content that no child takes reaches the scroll view as a
// touch: moving it more than kTouchSlop points starts a drag of the innermost scroll view that can move
// along the drag's main direction (a horizontal pager around vertical lists gets the horizontal drags),
// and a press released before that is a tap (touchesBegan / touchesEnded). A press that a child takes (a
// button, a picture that opens) is the child's tap until it moves as far: then the same scroll view
// takes the drag and the child hears the press end away from it (ScrollViewDragHandover); children that
// keep their drags (View::keepsDrags, Qt's text inputs and web pages) follow the mouse on.
//
// Every motion (deceleration, bounce back, page snap, animated offset, inset and zoom) runs on
// foundation::Timer ticks, so it follows foundation::Clock: tests finish it by advancing a VirtualClock.
// (Qt's own kinetic scroller animates on wall-clock time, which a test cannot drive; the motion here is
// ours: momentum with friction, a critically damped spring beyond the edges, and eased animations.)
//
// The delegate's events are also emitted as the signals of the same names, for observers that are not
// the delegate (a pull-to-refresh control).
class ScrollView : public View
{
    Q_OBJECT
public:
    // How far a touch moves before it becomes a drag, in points.
    static constexpr qreal kTouchSlop = 8;
    // While dragged beyond an edge, the content follows the finger at this fraction of its movement.
    static constexpr qreal kRubberBandFactor = 0.5;
    // Length of an animated setContentOffset, setZoomScale and page snap, in milliseconds.
    static constexpr int kAnimationMs = 300;

    explicit ScrollView(QWidget *parent = nullptr);
    explicit ScrollView(const QRectF &frame, QWidget *parent = nullptr);
    ~ScrollView() override;

    ScrollViewDelegate *delegate() const;
    void setDelegate(ScrollViewDelegate *delegate);

    // The content: subviews go into the content view.
    View *contentView() const;
    void addSubview(QWidget *view);
    void insertSubviewBelow(QWidget *view, QWidget *sibling);
    void bringSubviewToFront(QWidget *view);
    void sendSubviewToBack(QWidget *view);
    QList<View *> subviews() const;
    // Places `view` at `frame` in content coordinates where that lies above or left of the content's
    // origin (a pull-down header at a negative y). Such a view is a child of the scroll view itself, behind
    // the content, and follows the offset; call again to move it.
    void placeOutsideContent(QWidget *view, const QRectF &frame);

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);

    QPointF contentOffset() const { return m_contentOffset; }
    // Any offset is taken as it is (no clamping). Animated: over kAnimationMs, ending with
    // didEndScrollingAnimation; no animation when the offset is already there. Stops a deceleration.
    void setContentOffset(const QPointF &offset, bool animated = false);

    // Top, left, bottom, right as QMarginsF's top(), left(), bottom(), right().
    QMarginsF contentInset() const { return m_contentInset; }
    void setContentInset(const QMarginsF &inset);
    // Changes the inset over `durationMs`, and the offset along with it when `offset` is given; calls
    // `completion` at the end. Stops a deceleration and any running offset animation.
    void animateContentInset(const QMarginsF &inset, int durationMs, std::optional<QPointF> offset = {},
                             std::function<void()> completion = {});

    // The smallest and the largest offset at rest.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // With bouncing on, a drag along that axis moves the content even when it is not larger than the view.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool always) { m_alwaysBounceVertical = always; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool always) { m_alwaysBounceHorizontal = always; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows);
    // On release the content comes to rest on a multiple of the view's width and height, at most one page
    // from where the drag began, in the direction of a fling.
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    // True while the content moves by itself: an animated offset, inset or zoom, or a deceleration.
    bool isAnimating() const { return m_offsetAnimation || m_zoomAnimation || m_deceleration; }
    bool isTracking() const { return m_touchActive; }

    // Zooming scales the delegate's viewForZoomingInScrollView (its size; it is placed at the content's
    // origin) between the minimum and the maximum scale; the content size follows the zoomed view.
    qreal zoomScale() const { return m_zoomScale; }
    void setZoomScale(qreal scale, bool animated = false);
    qreal minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(qreal scale) { m_minimumZoomScale = scale; }
    qreal maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(qreal scale) { m_maximumZoomScale = scale; }
    // Zooms so that `rect` (in the zoomed view's own unscaled coordinates) fills the view as far as the
    // scale limits allow, centred on it.
    void zoomToRect(const QRectF &rect, bool animated);
    bool isZooming() const { return m_zoomAnimating; }

signals:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool decelerate);
    void didEndDecelerating();
    void didEndScrollingAnimation();
    void didZoom();
    // The wheel or the touchpad brought the content to its largest vertical offset, from short of it: once
    // each time the end is reached (a pull-up footer loads the next page as after a pull).
    void didScrollToBottomByWheel();

protected:
    // Touches on the scroll view or on content that does not take them itself, at points in content
    // coordinates. A touch that turns into a drag ends with touchesCancelled instead of touchesEnded.
    virtual void touchesBegan(const QPointF &point) { Q_UNUSED(point); }
    virtual void touchesMoved(const QPointF &point) { Q_UNUSED(point); }
    virtual void touchesEnded(const QPointF &point) { Q_UNUSED(point); }
    virtual void touchesCancelled() {}

    // Runs after every change of the offset or the view's size, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}

    void layoutSubviews() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The wheel and the touchpad scroll the innermost scroll view that can move that way, within its
    // bounds (no bounce, no pull beyond an edge); a pager turns a page.
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class ScrollViewContentView;
    friend class ScrollViewDragHandover;

    struct Animation;
    struct VelocitySample
    {
        qint64 timeMs;
        QPointF position;
    };

    // The touch, in global coordinates; `handler` is the scroll view that drags (this one or an outer one).
    void touchPressed(const QPointF &globalPosition);
    void touchMoved(const QPointF &globalPosition);
    void touchReleased(const QPointF &globalPosition);
    bool canDragAlong(Qt::Orientation orientation) const;
    // Moves the content by `distance` (points, towards larger offsets) as far as its bounds let it;
    // false when it cannot move that way at all.
    bool scrollByWheel(const QPointF &distance);
    ScrollView *dragHandlerFor(const QPointF &movement);
    void beginDrag(const QPointF &globalPosition, const QPointF &touchStart);
    void dragTo(const QPointF &globalPosition);
    void endDrag(const QPointF &globalPosition);
    QPointF releaseVelocity(const QPointF &globalPosition) const;
    QPointF pageTarget(const QPointF &velocity) const;
    QPointF rubberBanded(const QPointF &offset) const;
    QRectF offsetRange() const;
    bool isWithinRange(const QPointF &offset) const;

    void applyContentOffset(const QPointF &offset);
    void startTicking();
    void tick();
    void stopDeceleration();
    void cancelOffsetAnimation();
    void cancelZoomAnimation();
    void finishDeceleration();
    void startOffsetAnimation(const QPointF &target, int durationMs, bool asDeceleration);
    // Put an animation in place of the one of its kind under way and start the ticker.
    void runOffsetAnimation(std::unique_ptr<Animation> animation);
    void runZoomAnimation(std::unique_ptr<Animation> animation);
    void applyZoomScale(qreal scale, const QPointF &anchorInView);
    QWidget *zoomingView();
    void updateContentGeometry();
    void updateOutsideContentViews();
    void updateIndicators();
    void flashIndicators();
    QPointF contentPoint(const QPointF &globalPosition) const;

    WeakDelegate<ScrollViewDelegate> m_delegate;

    ScrollViewContentView *m_contentView = nullptr;
    View *m_verticalIndicator = nullptr;
    View *m_horizontalIndicator = nullptr;
    QList<QPair<QPointer<QWidget>, QRectF>> m_outsideContentViews;

    QSizeF m_contentSize;
    QPointF m_contentOffset;
    QMarginsF m_contentInset;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_showsVerticalIndicator = true;
    bool m_showsHorizontalIndicator = true;
    bool m_pagingEnabled = false;
    bool m_scrollEnabled = true;

    // The touch.
    bool m_touchActive = false;
    bool m_touchReported = false;
    QPointF m_touchStart;
    QPointer<ScrollView> m_touchHandler;
    // The drag.
    bool m_dragging = false;
    QPointF m_dragStartPosition;
    QPointF m_dragStartOffset;
    QList<VelocitySample> m_samples;

    // Motion.
    bool m_decelerating = false;
    std::unique_ptr<ScrollViewDeceleration> m_deceleration;
    std::unique_ptr<Animation> m_offsetAnimation;
    std::unique_ptr<Animation> m_zoomAnimation;
    quint64 m_offsetGeneration = 0;
    quint64 m_zoomGeneration = 0;
    foundation::Timer *m_ticker = nullptr;
    foundation::Timer *m_indicatorFade = nullptr;
    qint64 m_lastTickMs = 0;

    qreal m_zoomScale = 1;
    qreal m_minimumZoomScale = 1;
    qreal m_maximumZoomScale = 1;
    bool m_zoomAnimating = false;
};

} // namespace velunto::ui
