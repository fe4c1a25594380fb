/*
 * Scrolls a content view inside this view's bounds in response to mouse drags and wheel or
 * touchpad events, with rubber-band overscroll, fling deceleration, paging, zooming and fading
 * scroll indicators. Mouse events become touches. Below the touch slop they are reported to the
 * content. Past it they go as a drag to the first scroll view, from this one up through its
 * parents, that can move along the dominant direction. Every offset change goes through
 * applyContentOffset, which places the content view, the views kept outside the content and the
 * indicators, then tells the hook, the delegate and the signals. One 16 ms ticker drives the
 * deceleration and the offset and zoom animation slots; each slot has a generation counter that
 * cancelling bumps. Delegate and signal callbacks may delete the view, so each is followed by a
 * QPointer check.
 */
#include "ScrollView.h"

#include "ScrollViewContentView.h"
#include "ScrollViewDeceleration.h"
#include "ScrollViewDragHandover.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace velunto::ui {

namespace {
// Ticker interval; tick also caps the time it credits per tick at four intervals (64 ms), so a
// stall never makes a glide jump.
constexpr int kTickMs = 16;
// Only the finger's last movement counts for the speed at release.
constexpr qint64 kVelocityWindowMs = 100;
// A release faster than this (points per millisecond) turns the page.
constexpr qreal kPageFlingSpeed = 0.3;
// Indicators hide this long after the last flashIndicators, which restarts the fade timer each
// time.
constexpr int kIndicatorFadeMs = 500;
// Indicator geometry in points: thickness across the bar, gap from the view's edges, and shortest
// length while not pulled beyond an edge.
constexpr qreal kIndicatorThickness = 2.5;
constexpr qreal kIndicatorMargin = 3;
constexpr qreal kIndicatorMinimumLength = 36;
// One line of a wheel's notch, in points (a notch turns QApplication::wheelScrollLines() lines).
constexpr qreal kWheelLineStep = 20;

// One time base for animation start times, velocity samples and tick deltas, so all their
// differences are comparable.
qint64 nowMs()
{
    return foundation::Clock::current().nowMs();
}

// Picks the coordinate along an orientation; the reference overload below lets per-axis loops
// write one component, e.g. axis(target, Qt::Vertical) = 5 sets y.
qreal axis(const QPointF &point, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? point.x() : point.y();
}

qreal &axis(QPointF &point, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? point.rx() : point.ry();
}

// Per-component tolerance of 0.01 points, used to skip moves and animations that would change
// nothing visible.
bool nearlyEqual(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01;
}
} // namespace

// A timed change driven by the ticker: `step` gets the eased progress, `finish` runs once at the end.
struct ScrollView::Animation
{
    // The start time is taken here, at construction, so progress counts from when the animation is
    // made rather than from the next tick.
    Animation(int duration, QEasingCurve::Type easing, std::function<void(qreal)> onStep,
              std::function<void()> onFinish, bool deceleration = false)
        : startMs(nowMs()), durationMs(duration), curve(easing), isDeceleration(deceleration),
          step(std::move(onStep)), finish(std::move(onFinish))
    {
    }

    qint64 startMs = 0;
    // tick divides by qMax(1, durationMs), so a zero duration reaches progress 1 and finishes on
    // the first tick.
    int durationMs = 0;
    QEasingCurve curve;
    // Marks page snaps and wheel page turns, so stopDeceleration cancels them along with a fling
    // while leaving plain offset and inset animations running.
    bool isDeceleration = false;
    // Receives the eased value, not the raw time fraction.
    std::function<void(qreal)> step;
    // May be empty; it runs only when the animation reaches its end, never when it is cancelled or
    // replaced.
    std::function<void()> finish;
};

ScrollView::ScrollView(QWidget *parent) : View(parent)
{
    ScrollViewDragHandover::install();
    setClipsToBounds(true);
    // Added subviews go into this child, so they move with the offset; the indicators below are
    // direct children and stay fixed.
    m_contentView = new ScrollViewContentView(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // Indicators ignore input and start hidden; flashIndicators shows them and the fade timer
    // hides them again.
    auto makeIndicator = [this](const char *name) {
        auto *indicator = new View(this);
        indicator->setObjectName(QLatin1String(name));
        indicator->setBackgroundColor(QColor(0, 0, 0, 90));
        indicator->setCornerRadius(kIndicatorThickness / 2);
        indicator->setUserInteractionEnabled(false);
        indicator->setViewHidden(true);
        return indicator;
    };
    m_verticalIndicator = makeIndicator("verticalScrollIndicator");
    m_horizontalIndicator = makeIndicator("horizontalScrollIndicator");
    // Runs only while there is a glide or an animation; tick stops it once all three are gone.
    m_ticker = new foundation::Timer(this);
    m_ticker->setRepeating(true);
    m_ticker->setInterval(kTickMs);
    m_ticker->setCallback([this] { tick(); });
    m_indicatorFade = new foundation::Timer(this);
    m_indicatorFade->setInterval(kIndicatorFadeMs);
    // Hides both indicators together when the fade timer fires, whichever of them was shown.
    m_indicatorFade->setCallback([this] {
        m_verticalIndicator->setViewHidden(true);
        m_horizontalIndicator->setViewHidden(true);
    });
}

ScrollView::ScrollView(const QRectF &frame, QWidget *parent) : ScrollView(parent)
{
    setFrame(frame);
}

ScrollView::~ScrollView() = default;

ScrollViewDelegate *ScrollView::delegate() const
{
    return m_delegate.get();
}

void ScrollView::setDelegate(ScrollViewDelegate *delegate)
{
    m_delegate = delegate;
}

View *ScrollView::contentView() const
{
    return m_contentView;
}

// The subview calls below act on the content view, so subviews() lists content children and never
// the indicators.
void ScrollView::addSubview(QWidget *view)
{
    m_contentView->addSubview(view);
}

void ScrollView::insertSubviewBelow(QWidget *view, QWidget *sibling)
{
    m_contentView->insertSubviewBelow(view, sibling);
}

void ScrollView::bringSubviewToFront(QWidget *view)
{
    m_contentView->bringSubviewToFront(view);
}

void ScrollView::sendSubviewToBack(QWidget *view)
{
    m_contentView->sendSubviewToBack(view);
}

QList<View *> ScrollView::subviews() const
{
    return m_contentView->subviews();
}

// Keeps a view as a direct child stacked under the content view, framed at `frame` minus the
// offset, so it scrolls with the content yet sits beneath it. A null view is ignored, and placing
// the same view again replaces its frame instead of adding a second entry.
void ScrollView::placeOutsideContent(QWidget *view, const QRectF &frame)
{
    if (!view)
        return;
    // Reparents only the first time; later calls just update the stored frame.
    if (view->parentWidget() != this) {
        View::addSubview(view);
        view->stackUnder(m_contentView);
    }
    for (auto &entry : m_outsideContentViews) {
        if (entry.first == view) {
            entry.second = frame;
            updateOutsideContentViews();
            return;
        }
    }
    m_outsideContentViews.append({QPointer<QWidget>(view), frame});
    updateOutsideContentViews();
}

// Negative sizes become 0; the offset is not clamped, so it may now lie outside the new range
// until something moves it.
void ScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = QSizeF(qMax<qreal>(0, size.width()), qMax<qreal>(0, size.height()));
    updateContentGeometry();
    updateIndicators();
}

// Any glide and any running offset animation are dropped first, so the new offset is not
// overwritten on the next tick. An unanimated offset is applied as given, unclamped.
void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    stopDeceleration();
    cancelOffsetAnimation();
    if (!animated) {
        applyContentOffset(offset);
        return;
    }
    // Already there: no animation starts, so didEndScrollingAnimation is not reported either.
    if (nearlyEqual(offset, m_contentOffset))
        return;
    startOffsetAnimation(offset, kAnimationMs, false);
}

// Changes the range only; the current offset stays where it is.
void ScrollView::setContentInset(const QMarginsF &inset)
{
    m_contentInset = inset;
    updateIndicators();
}

// Interpolates the inset, and the offset if one is given, with InOutQuad easing. A duration of
// zero or less applies both at once and runs the completion before returning.
void ScrollView::animateContentInset(const QMarginsF &inset, int durationMs, std::optional<QPointF> offset,
                                     std::function<void()> completion)
{
    stopDeceleration();
    cancelOffsetAnimation();
    if (durationMs <= 0) {
        setContentInset(inset);
        if (offset)
            applyContentOffset(*offset);
        if (completion)
            completion();
        return;
    }
    const QMarginsF fromInset = m_contentInset;
    const QPointF fromOffset = m_contentOffset;
    auto step = [this, fromInset, inset, fromOffset, offset](qreal progress) {
        // Assigned directly, not through setContentInset, because the offset branch updates the
        // indicators itself.
        m_contentInset = fromInset + (inset - fromInset) * progress;
        if (offset)
            applyContentOffset(fromOffset + (*offset - fromOffset) * progress);
        else
            updateIndicators();
    };
    // Uses the offset slot, so a later setContentOffset, drag or zoom-to-rect cancels it and its
    // completion never runs.
    runOffsetAnimation(std::make_unique<Animation>(durationMs, QEasingCurve::InOutQuad, std::move(step),
                                                   std::move(completion)));
}

// The top and left insets let the offset go negative, e.g. a top inset of 50 allows y down to -50.
QPointF ScrollView::minimumContentOffset() const
{
    return QPointF(-m_contentInset.left(), -m_contentInset.top());
}

// Content plus the far inset minus the view size, never below the minimum. Example: content 1000
// tall in a 400-high view gives a maximum y of 600; content 300 tall with top inset 50 gives
// max(-50, -100) = -50, the same as the minimum.
QPointF ScrollView::maximumContentOffset() const
{
    const QPointF minimum = minimumContentOffset();
    return QPointF(qMax(minimum.x(), m_contentSize.width() + m_contentInset.right() - width()),
                   qMax(minimum.y(), m_contentSize.height() + m_contentInset.bottom() - height()));
}

// A rectangle from minimum to maximum offset; either side may be 0 when the content does not
// exceed the view.
QRectF ScrollView::offsetRange() const
{
    return QRectF(minimumContentOffset(), maximumContentOffset());
}

bool ScrollView::isWithinRange(const QPointF &offset) const
{
    // Not QRectF::contains: the range is often a line or a point, which it never contains.
    const QPointF low = minimumContentOffset() - QPointF(0.01, 0.01);
    const QPointF high = maximumContentOffset() + QPointF(0.01, 0.01);
    return offset.x() >= low.x() && offset.x() <= high.x() && offset.y() >= low.y() && offset.y() <= high.y();
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    // Turning a flag on shows nothing by itself; the indicator appears at the next flash.
    m_showsVerticalIndicator = shows;
    if (!shows)
        m_verticalIndicator->setViewHidden(true);
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    m_showsHorizontalIndicator = shows;
    if (!shows)
        m_horizontalIndicator->setViewHidden(true);
}

// Checked each time a drag moves (through canDragAlong), so disabling it during a drag freezes the
// content where it is.
void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
}

// Touches ---------------------------------------------------------------------------------------------

void ScrollView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored so a parent widget can handle them.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Global positions keep the drag consistent while the content moves under the pointer and when
    // an ancestor scroll view takes the drag over.
    touchPressed(event->globalPosition());
}

void ScrollView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Moves are always accepted, but only moves with the left button held count as touch movement.
    if (event->buttons() & Qt::LeftButton)
        touchMoved(event->globalPosition());
}

void ScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        touchReleased(event->globalPosition());
}

// The wheel and the touchpad --------------------------------------------------------------------------

void ScrollView::wheelEvent(QWheelEvent *event)
{
    // How far the content moves: a touchpad says it in points, a wheel in eighths of a degree.
    QPointF distance = -QPointF(event->pixelDelta());
    // Falls back to wheel notches. Example: one notch down is angleDelta y = -120, i.e. one
    // DefaultDeltasPerStep; with wheelScrollLines() of 3 the content moves by 3 × 20 = 60 points.
    if (distance.isNull())
        distance = -QPointF(event->angleDelta()) / QWheelEvent::DefaultDeltasPerStep *
                   QApplication::wheelScrollLines() * kWheelLineStep;
    // The device reports inverted deltas; flipping them back keeps the content moving with the
    // reported gesture.
    if (event->inverted())
        distance = -distance;
    // While a touch is in progress the wheel is left alone, and anything not consumed here
    // propagates to the parent widget.
    if (m_touchActive || distance.isNull() || !scrollByWheel(distance)) {
        // Nothing to move here: an outer scroll view may take it.
        event->ignore();
        return;
    }
    event->accept();
}

bool ScrollView::scrollByWheel(const QPointF &distance)
{
    // Wheel input is refused while scrolling is disabled or a zoom animation runs.
    if (!m_scrollEnabled || !isEnabled() || !isUserInteractionEnabled() || m_zoomAnimating)
        return false;
    // Content that bounces back or turns a page finishes doing so first.
    if (m_offsetAnimation || (m_deceleration && !isWithinRange(m_contentOffset)))
        return true;
    // Along the main direction of the movement, as a drag.
    const Qt::Orientation orientation =
        std::abs(distance.x()) > std::abs(distance.y()) ? Qt::Horizontal : Qt::Vertical;
    // Ties go to vertical here (strict >), unlike dragHandlerFor, where ties go horizontal.
    const qreal moved = axis(distance, orientation);
    const QRectF range = offsetRange();
    const qreal low = axis(range.topLeft(), orientation);
    const qreal high = axis(range.bottomRight(), orientation);
    // No range along this axis: false lets an outer scroll view take the event.
    if (high <= low)
        return false;
    // A pager turns one page a time; anything else moves within its bounds, never pulling beyond them.
    const qreal page = orientation == Qt::Horizontal ? width() : height();
    qreal value = axis(m_contentOffset, orientation) + moved;
    // Example: page 400 and offset 390 round to page 1; a positive move gives (1 + 1) × 400 = 800,
    // then clamped to the range.
    if (m_pagingEnabled && page > 0)
        value = (std::round(axis(m_contentOffset, orientation) / page) + (moved > 0 ? 1 : -1)) * page;
    QPointF target = m_contentOffset;
    // Clamped to the range: the wheel never rubber-bands.
    axis(target, orientation) = qBound(low, value, high);
    // Already at the edge: false, so the wheel passes on to an outer view.
    if (nearlyEqual(target, m_contentOffset))
        return false;
    // True only on the move that first arrives at the vertical maximum, not on later wheel events
    // made there.
    const bool reachesBottom = orientation == Qt::Vertical && axis(target, orientation) >= high - 0.01 &&
                               axis(m_contentOffset, orientation) < high - 0.01;
    QPointer<ScrollView> self(this);
    // A glide still in range is ended and reported first; an out-of-range glide already returned
    // above. The delegate may delete this view.
    if (m_deceleration)
        finishDeceleration();
    if (!self)
        return true;
    // A page turn animates as a deceleration (OutCubic, ending with didEndDecelerating), not as a
    // jump.
    if (m_pagingEnabled) {
        m_decelerating = true;
        startOffsetAnimation(target, kAnimationMs, true);
    } else {
        applyContentOffset(target);
        if (!self)
            return true;
        flashIndicators();
    }
    if (reachesBottom)
        emit didScrollToBottomByWheel();
    return true;
}

// Converts to content coordinates. Example: pointer at (10, 20) in the view with offset (0, 300)
// gives (10, 320).
QPointF ScrollView::contentPoint(const QPointF &globalPosition) const
{
    return mapFromGlobal(globalPosition) + m_contentOffset;
}

void ScrollView::touchPressed(const QPointF &globalPosition)
{
    m_touchActive = true;
    m_touchStart = globalPosition;
    m_touchHandler = nullptr;
    // A touch on content that glides after a fling stops it there and is no tap. (A bounce back or a page
    // snap runs on: it ends on the rest position anyway.)
    m_touchReported = !(m_deceleration && isWithinRange(m_contentOffset));
    // The press that caught the glide is never reported to the content, so neither are its moves
    // nor its release.
    if (!m_touchReported) {
        finishDeceleration();
        return;
    }
    touchesBegan(contentPoint(globalPosition));
}

void ScrollView::touchMoved(const QPointF &globalPosition)
{
    if (!m_touchActive)
        return;
    // Once a handler is chosen, every later move goes to it, even when it is an ancestor.
    if (m_touchHandler) {
        m_touchHandler->dragTo(globalPosition);
        return;
    }
    const QPointF movement = globalPosition - m_touchStart;
    // Below the slop no drag starts; past it, the first scroll view from here upwards that can
    // move along the dominant axis takes the drag.
    ScrollView *handler =
        std::hypot(movement.x(), movement.y()) > kTouchSlop ? dragHandlerFor(movement) : nullptr;
    // Either still within the slop or nothing can scroll that way, so the content keeps receiving
    // the moves.
    if (!handler) {
        touchesMoved(contentPoint(globalPosition));
        return;
    }
    m_touchHandler = handler;
    // Touches already reported to the content are cancelled once before the drag begins. The guard
    // watches the handler, since the callbacks may delete it.
    if (m_touchReported) {
        m_touchReported = false;
        QPointer<ScrollView> guard(handler);
        touchesCancelled();
        if (!guard)
            return;
    }
    // Passes the original press point, so the distance covered within the slop moves the content
    // too.
    handler->beginDrag(globalPosition, m_touchStart);
}

void ScrollView::touchReleased(const QPointF &globalPosition)
{
    if (!m_touchActive)
        return;
    m_touchActive = false;
    // Cleared before endDrag so a re-entrant release is ignored; a handler deleted meanwhile
    // yields null, and nothing is reported.
    if (QPointer<ScrollView> handler = m_touchHandler) {
        m_touchHandler = nullptr;
        handler->endDrag(globalPosition);
        return;
    }
    if (m_touchReported) {
        m_touchReported = false;
        touchesEnded(contentPoint(globalPosition));
    }
}

// An axis can be dragged when it has range, or when the view bounces and always-bounce is set for
// it. Example: content 300 tall in a 400-high view drags vertically only with both flags on.
bool ScrollView::canDragAlong(Qt::Orientation orientation) const
{
    if (!m_scrollEnabled || !isEnabled() || !isUserInteractionEnabled())
        return false;
    const bool alwaysBounce =
        orientation == Qt::Horizontal ? m_alwaysBounceHorizontal : m_alwaysBounceVertical;
    return axis(maximumContentOffset(), orientation) > axis(minimumContentOffset(), orientation) ||
           (m_bounces && alwaysBounce);
}

ScrollView *ScrollView::dragHandlerFor(const QPointF &movement)
{
    const Qt::Orientation orientation =
        std::abs(movement.x()) >= std::abs(movement.y()) ? Qt::Horizontal : Qt::Vertical;
    // Walks from this view up through its parents, so an inner horizontal pager passes vertical
    // drags to an outer list.
    for (QWidget *widget = this; widget; widget = widget->parentWidget()) {
        auto *scrollView = qobject_cast<ScrollView *>(widget);
        if (scrollView && scrollView->canDragAlong(orientation))
            return scrollView;
    }
    return nullptr;
}

void ScrollView::beginDrag(const QPointF &globalPosition, const QPointF &touchStart)
{
    // Catching the content cancels any glide and animation, an inset animation included, whose
    // completion then never runs.
    stopDeceleration();
    cancelOffsetAnimation();
    m_dragging = true;
    m_dragStartPosition = touchStart;
    // Content caught beyond an edge stays where it is under the finger: undo the rubber band's damping.
    const QRectF range = offsetRange();
    m_dragStartOffset = m_contentOffset;
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        qreal &value = axis(m_dragStartOffset, orientation);
        const qreal low = axis(range.topLeft(), orientation);
        const qreal high = axis(range.bottomRight(), orientation);
        // Inverts rubberBanded: a shown offset of -20 with low 0 becomes -20 / kRubberBandFactor,
        // which dragTo damps back to -20, so the content does not jump when caught.
        if (value < low)
            value = low - (low - value) / kRubberBandFactor;
        else if (value > high)
            value = high + (value - high) / kRubberBandFactor;
    }
    // Velocity sampling starts from the press point, stamped with the current time.
    m_samples = {{nowMs(), touchStart}};
    QPointer<ScrollView> self(this);
    if (ScrollViewDelegate *target = delegate())
        target->scrollViewWillBeginDragging(this);
    if (!self)
        return;
    emit willBeginDragging();
    // The movement made within the slop is applied at once.
    if (self)
        dragTo(globalPosition);
}

void ScrollView::dragTo(const QPointF &globalPosition)
{
    if (!m_dragging)
        return;
    const qint64 now = nowMs();
    m_samples.append({now, globalPosition});
    // Drops samples older than 100 ms but always keeps at least two, so a slow drag still has a
    // span.
    while (m_samples.size() > 2 && m_samples.first().timeMs < now - kVelocityWindowMs)
        m_samples.removeFirst();
    QPointF offset = m_contentOffset;
    // The content moves against the finger: a finger 50 points lower lowers the offset's y by 50.
    const QPointF target = m_dragStartOffset - (globalPosition - m_dragStartPosition);
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        // Axes that cannot be dragged keep their current value.
        if (canDragAlong(orientation))
            axis(offset, orientation) = axis(target, orientation);
    }
    applyContentOffset(rubberBanded(offset));
    flashIndicators();
}

// Beyond an edge, the excess is scaled by kRubberBandFactor while bouncing; otherwise the offset
// stops at the edge. Example: low 0 and value -40 give -40 × kRubberBandFactor.
QPointF ScrollView::rubberBanded(const QPointF &offset) const
{
    const QRectF range = offsetRange();
    QPointF result = offset;
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        qreal &value = axis(result, orientation);
        const qreal low = axis(range.topLeft(), orientation);
        const qreal high = axis(range.bottomRight(), orientation);
        if (value < low)
            value = m_bounces ? low - (low - value) * kRubberBandFactor : low;
        else if (value > high)
            value = m_bounces ? high + (value - high) * kRubberBandFactor : high;
    }
    return result;
}

// Uses only the samples from the last 100 ms plus the release point, in points per millisecond.
// Example: the finger rises 60 points in 100 ms, giving y velocity +0.6.
QPointF ScrollView::releaseVelocity(const QPointF &globalPosition) const
{
    const qint64 now = nowMs();
    QList<VelocitySample> recent;
    for (const VelocitySample &sample : m_samples) {
        if (sample.timeMs >= now - kVelocityWindowMs)
            recent.append(sample);
    }
    recent.append({now, globalPosition});
    const qint64 span = recent.last().timeMs - recent.first().timeMs;
    // All remaining samples share one time (or only the release point is left): the release counts
    // as still.
    if (span <= 0)
        return {};
    // The content moves against the finger.
    QPointF velocity = -(recent.last().position - recent.first().position) / qreal(span);
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        if (!canDragAlong(orientation))
            axis(velocity, orientation) = 0;
    }
    return velocity;
}

// Example: page 400, drag started on page 0, offset 150 (position 0.375). A speed of 0.5 exceeds
// 0.3 and picks floor + 1 = page 1 (offset 400); a slow release rounds back to page 0.
QPointF ScrollView::pageTarget(const QPointF &velocity) const
{
    const QRectF range = offsetRange();
    QPointF target = m_contentOffset;
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        const qreal page = orientation == Qt::Horizontal ? width() : height();
        if (page <= 0 || !canDragAlong(orientation))
            continue;
        const qreal position = axis(m_contentOffset, orientation) / page;
        const qreal startPage = std::round(axis(m_dragStartOffset, orientation) / page);
        const qreal speed = axis(velocity, orientation);
        qreal chosen = std::round(position);
        if (speed > kPageFlingSpeed)
            chosen = std::floor(position) + 1;
        else if (speed < -kPageFlingSpeed)
            chosen = std::ceil(position) - 1;
        // One drag turns at most one page from where it started, however fast the release.
        chosen = qBound(startPage - 1, chosen, startPage + 1);
        axis(target, orientation) =
            qBound(axis(range.topLeft(), orientation), chosen * page, axis(range.bottomRight(), orientation));
    }
    return target;
}

void ScrollView::endDrag(const QPointF &globalPosition)
{
    if (!m_dragging)
        return;
    // The release point is applied first, so the range check and the velocity both see the final
    // position.
    dragTo(globalPosition);
    const QPointF velocity = releaseVelocity(globalPosition);
    m_dragging = false;
    m_samples.clear();
    // Checked after the final dragTo, so a release beyond an edge always glides back.
    const bool outOfRange = !isWithinRange(m_contentOffset);
    bool decelerate = false;
    if (m_pagingEnabled) {
        const QPointF target = pageTarget(velocity);
        // Already on the chosen page: no deceleration and no didEndDecelerating.
        decelerate = !nearlyEqual(target, m_contentOffset);
        if (decelerate)
            startOffsetAnimation(target, kAnimationMs, true);
    } else {
        // Outside the paging branch a deceleration runs even at low speed when beyond an edge, to
        // bounce back.
        decelerate = outOfRange ||
                     std::abs(velocity.x()) + std::abs(velocity.y()) > ScrollViewDeceleration::kStopSpeed;
        if (decelerate) {
            m_deceleration = std::make_unique<ScrollViewDeceleration>(m_contentOffset, velocity, m_bounces);
            startTicking();
        }
    }
    m_decelerating = decelerate;
    // The motion is set up before the delegate hears of the release, so that what it starts there (an
    // inset animation of a refresh control) takes over from it.
    QPointer<ScrollView> self(this);
    if (ScrollViewDelegate *target = delegate())
        target->scrollViewDidEndDragging(this, decelerate);
    if (self)
        emit didEndDragging(decelerate);
}

// Motion ----------------------------------------------------------------------------------------------

void ScrollView::applyContentOffset(const QPointF &offset)
{
    // Exact equality, not nearlyEqual, and no clamping: rubber-banded offsets pass through as
    // given.
    if (offset == m_contentOffset)
        return;
    m_contentOffset = offset;
    // Geometry first, then the hook, the delegate and the signal, so callbacks see everything
    // already placed. Each callback may delete the view.
    updateContentGeometry();
    updateOutsideContentViews();
    updateIndicators();
    QPointer<ScrollView> self(this);
    contentOffsetDidChange();
    if (!self)
        return;
    if (ScrollViewDelegate *target = delegate())
        target->scrollViewDidScroll(this);
    if (self)
        emit didScroll();
}

void ScrollView::startTicking()
{
    // A running ticker keeps its last tick time; resetting it would shorten the next step of a
    // glide in progress.
    if (m_ticker->isActive())
        return;
    m_lastTickMs = nowMs();
    m_ticker->start();
}

void ScrollView::tick()
{
    const qint64 now = nowMs();
    // Example: a 200 ms stall counts as 64 ms, and a tick in the same millisecond counts as 1.
    const qreal elapsed = qBound<qreal>(1, qreal(now - m_lastTickMs), 4 * kTickMs);
    m_lastTickMs = now;
    QPointer<ScrollView> self(this);

    if (m_deceleration) {
        // The range is passed on every step, so an inset or size change during a glide takes
        // effect at once.
        m_deceleration->step(elapsed, offsetRange());
        // Read before applying the offset, because the callbacks in applyContentOffset may replace
        // or clear the deceleration.
        const bool finished = m_deceleration->isFinished();
        applyContentOffset(m_deceleration->offset());
        if (!self)
            return;
        flashIndicators();
        // The callbacks may already have ended or replaced the deceleration.
        if (finished && m_deceleration)
            finishDeceleration();
        if (!self)
            return;
    }

    // An animation's callbacks may replace or cancel it: it is taken out while they run, and dropped
    // (its finish not run) when that happened.
    auto advance = [&](std::unique_ptr<Animation> &slot, const quint64 &generation) {
        if (!slot)
            return;
        std::unique_ptr<Animation> running = std::move(slot);
        const quint64 startedAs = generation;
        // Progress comes from wall time, so a slow ticker shortens the animation into fewer steps
        // without lengthening it.
        const qreal progress = qMin<qreal>(1, qreal(now - running->startMs) / qMax(1, running->durationMs));
        running->step(running->curve.valueForProgress(progress));
        if (!self || generation != startedAs)
            return;
        // Unfinished and not replaced: it goes back into its slot.
        if (progress < 1) {
            slot = std::move(running);
            return;
        }
        // The slot is already empty here, so finish may start a new animation in it.
        if (running->finish)
            running->finish();
    };
    advance(m_offsetAnimation, m_offsetGeneration);
    if (!self)
        return;
    advance(m_zoomAnimation, m_zoomGeneration);
    if (!self)
        return;
    // Idle: nothing left to drive, so the ticker stops until startTicking is called again.
    if (!m_deceleration && !m_offsetAnimation && !m_zoomAnimation)
        m_ticker->stop();
}

void ScrollView::stopDeceleration()
{
    // Unlike finishDeceleration, this tells neither the delegate nor the signals.
    m_deceleration.reset();
    if (m_offsetAnimation && m_offsetAnimation->isDeceleration)
        cancelOffsetAnimation();
    m_decelerating = false;
}

void ScrollView::cancelOffsetAnimation()
{
    m_offsetAnimation.reset();
    // The generation bump lets tick detect a cancellation made from inside a running step.
    ++m_offsetGeneration;
}

void ScrollView::cancelZoomAnimation()
{
    m_zoomAnimation.reset();
    // Clearing the flag lets the wheel scroll again.
    m_zoomAnimating = false;
    ++m_zoomGeneration;
}

void ScrollView::finishDeceleration()
{
    // State is cleared before notifying, so the delegate sees the view at rest and may start new
    // motion.
    m_deceleration.reset();
    m_decelerating = false;
    QPointer<ScrollView> self(this);
    if (ScrollViewDelegate *target = delegate())
        target->scrollViewDidEndDecelerating(this);
    if (self)
        emit didEndDecelerating();
}

void ScrollView::startOffsetAnimation(const QPointF &target, int durationMs, bool asDeceleration)
{
    // Interpolates from the offset at start, not from wherever a previous animation left it
    // mid-way.
    const QPointF from = m_contentOffset;
    auto step = [this, from, target](qreal progress) {
        applyContentOffset(from + (target - from) * progress);
        flashIndicators();
    };
    std::function<void()> finish;
    if (asDeceleration) {
        finish = [this] { finishDeceleration(); };
    } else {
        finish = [this] {
            QPointer<ScrollView> self(this);
            if (ScrollViewDelegate *receiver = delegate())
                receiver->scrollViewDidEndScrollingAnimation(this);
            if (self)
                emit didEndScrollingAnimation();
        };
    }
    runOffsetAnimation(std::make_unique<Animation>(
        durationMs, asDeceleration ? QEasingCurve::OutCubic : QEasingCurve::InOutQuad, std::move(step),
        std::move(finish), asDeceleration));
}

void ScrollView::runOffsetAnimation(std::unique_ptr<Animation> animation)
{
    // Replacing bumps the generation, so an animation replaced from its own step is dropped by
    // tick and its finish never runs.
    cancelOffsetAnimation();
    m_offsetAnimation = std::move(animation);
    startTicking();
}

void ScrollView::runZoomAnimation(std::unique_ptr<Animation> animation)
{
    cancelZoomAnimation();
    // Set before ticking starts; the finish lambdas of setZoomScale and zoomToRect clear it again.
    m_zoomAnimating = true;
    m_zoomAnimation = std::move(animation);
    startTicking();
}

// Zoom ------------------------------------------------------------------------------------------------

QWidget *ScrollView::zoomingView()
{
    // Without a delegate, or with one that returns null, all zoom calls do nothing.
    ScrollViewDelegate *target = delegate();
    return target ? target->viewForZoomingInScrollView(this) : nullptr;
}

void ScrollView::applyZoomScale(qreal scale, const QPointF &anchorInView)
{
    QWidget *view = zoomingView();
    // Zero or negative scales are ignored, so m_zoomScale stays positive for the division below.
    if (!view || scale <= 0)
        return;
    auto *asView = qobject_cast<View *>(view);
    const QSizeF current = asView ? asView->frame().size() : QSizeF(view->size());
    // The unscaled size is derived from the view's current frame, so that frame must match
    // m_zoomScale. Example: 600 wide at scale 2 gives 300, which becomes 900 at scale 3.
    const QSizeF unscaled = current / m_zoomScale;
    const qreal previous = m_zoomScale;
    m_zoomScale = scale;
    const QSizeF scaled = unscaled * scale;
    View::setWidgetFrame(view, QRectF(QPointF(0, 0), scaled));
    setContentSize(scaled);
    // The content point under the anchor stays under it, as far as the range allows.
    const QPointF anchored = (m_contentOffset + anchorInView) * (scale / previous) - anchorInView;
    const QRectF range = offsetRange();
    applyContentOffset(QPointF(qBound(range.left(), anchored.x(), range.right()),
                               qBound(range.top(), anchored.y(), range.bottom())));
    QPointer<ScrollView> self(this);
    if (ScrollViewDelegate *target = delegate())
        target->scrollViewDidZoom(this);
    if (self)
        emit didZoom();
}

void ScrollView::setZoomScale(qreal scale, bool animated)
{
    // When the maximum is below the minimum, the minimum is used for both bounds.
    const qreal target = qBound(m_minimumZoomScale, scale, qMax(m_minimumZoomScale, m_maximumZoomScale));
    if (!zoomingView())
        return;
    const QPointF anchor(width() / 2, height() / 2);
    auto finish = [this] {
        m_zoomAnimating = false;
        if (ScrollViewDelegate *receiver = delegate())
            receiver->scrollViewDidEndZooming(this, zoomingView(), m_zoomScale);
    };
    // Any previous zoom animation is dropped without its finish.
    cancelZoomAnimation();
    if (!animated) {
        applyZoomScale(target, anchor);
        // Reported at once when not animated.
        finish();
        return;
    }
    const qreal from = m_zoomScale;
    auto step = [this, from, target, anchor](qreal progress) {
        applyZoomScale(from + (target - from) * progress, anchor);
    };
    runZoomAnimation(
        std::make_unique<Animation>(kAnimationMs, QEasingCurve::InOutQuad, std::move(step), finish));
}

void ScrollView::zoomToRect(const QRectF &rect, bool animated)
{
    if (!zoomingView() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // The smaller ratio makes the whole rectangle fit. Example: a 400×300 view and a 100×100
    // rectangle give min(4, 3) = 3.
    const qreal fit = qMin(width() / rect.width(), height() / rect.height());
    const qreal target = qBound(m_minimumZoomScale, fit, qMax(m_minimumZoomScale, m_maximumZoomScale));
    // Scales, then moves the rectangle's centre (in the zoomed view, wherever its delegate placed it) to
    // the middle, as far as the range allows.
    auto land = [this, rect](qreal scale, qreal progress, const QPointF &fromOffset) {
        // Anchoring at the origin scales the offset with the content; the lines below then replace
        // it by a blend toward the centred position.
        applyZoomScale(scale, QPointF(0, 0));
        QWidget *view = zoomingView();
        if (!view)
            return;
        auto *asView = qobject_cast<View *>(view);
        const QPointF origin = asView ? asView->frame().topLeft() : QPointF(view->pos());
        // The rectangle is in unscaled zoom-view coordinates, shifted by where the delegate placed
        // that view.
        const QPointF wanted = origin + rect.center() * scale - QPointF(width() / 2, height() / 2);
        const QRectF range = offsetRange();
        const QPointF clamped(qBound(range.left(), wanted.x(), range.right()),
                              qBound(range.top(), wanted.y(), range.bottom()));
        applyContentOffset(fromOffset + (clamped - fromOffset) * progress);
    };
    auto finish = [this] {
        m_zoomAnimating = false;
        if (ScrollViewDelegate *receiver = delegate())
            receiver->scrollViewDidEndZooming(this, zoomingView(), m_zoomScale);
    };
    // All motion stops first, so neither a glide nor an offset animation fights the zoom.
    stopDeceleration();
    cancelOffsetAnimation();
    cancelZoomAnimation();
    if (!animated) {
        land(target, 1, m_contentOffset);
        finish();
        return;
    }
    const qreal from = m_zoomScale;
    const QPointF fromOffset = m_contentOffset;
    auto step = [land, from, target, fromOffset](qreal progress) {
        land(from + (target - from) * progress, progress, fromOffset);
    };
    runZoomAnimation(
        std::make_unique<Animation>(kAnimationMs, QEasingCurve::InOutQuad, std::move(step), finish));
}

// Geometry --------------------------------------------------------------------------------------------

void ScrollView::layoutSubviews()
{
    updateContentGeometry();
    updateOutsideContentViews();
    updateIndicators();
}

void ScrollView::updateContentGeometry()
{
    // The content view reaches at least to the bottom right of what shows, so that views placed below or
    // right of the content size (a pull-up footer) are not cut off.
    const QSizeF size(qMax(m_contentSize.width(), m_contentOffset.x() + width()),
                      qMax(m_contentSize.height(), m_contentOffset.y() + height()));
    // Example: content 300 tall in a 400-high view at offset y -50 gives max(300, -50 + 400) =
    // 350.
    m_contentView->setFrame(QRectF(-m_contentOffset, size));
}

void ScrollView::updateOutsideContentViews()
{
    // Runs backwards so removeAt does not skip the next entry; deleted or reparented views are
    // dropped.
    for (qsizetype i = m_outsideContentViews.size() - 1; i >= 0; --i) {
        const auto &[view, frame] = m_outsideContentViews.at(i);
        if (!view || view->parentWidget() != this) {
            m_outsideContentViews.removeAt(i);
            continue;
        }
        View::setWidgetFrame(view, frame.translated(-m_contentOffset));
    }
}

void ScrollView::flashIndicators()
{
    // Shown only when the axis has real range, not merely always-bounce; the fade timer restarts
    // on every call.
    if (m_showsVerticalIndicator && canDragAlong(Qt::Vertical) &&
        maximumContentOffset().y() > minimumContentOffset().y())
        m_verticalIndicator->setViewHidden(false);
    if (m_showsHorizontalIndicator && canDragAlong(Qt::Horizontal) &&
        maximumContentOffset().x() > minimumContentOffset().x())
        m_horizontalIndicator->setViewHidden(false);
    updateIndicators();
    m_indicatorFade->start();
}

void ScrollView::updateIndicators()
{
    // Length: the shown fraction of the scrollable extent, shortened while pulled beyond an edge.
    auto place = [this](View *indicator, Qt::Orientation orientation) {
        // Hidden indicators are not moved; flashIndicators shows them before calling this.
        if (indicator->isViewHidden())
            return;
        const bool horizontal = orientation == Qt::Horizontal;
        const qreal viewport = horizontal ? width() : height();
        const qreal extent = horizontal
                                 ? m_contentSize.width() + m_contentInset.left() + m_contentInset.right()
                                 : m_contentSize.height() + m_contentInset.top() + m_contentInset.bottom();
        // Nothing to show when the content fits, or when the view is too small for the margins.
        if (extent <= viewport || viewport <= 2 * kIndicatorMargin)
            return;
        const qreal low = axis(minimumContentOffset(), orientation);
        const qreal high = axis(maximumContentOffset(), orientation);
        const qreal offset = axis(m_contentOffset, orientation);
        const qreal beyond = offset < low ? low - offset : (offset > high ? offset - high : 0);
        const qreal track = viewport - 2 * kIndicatorMargin;
        // Example: viewport 400, extent 1600, track 394: length 394 × 400 / 1600 = 98.5; pulled 30
        // beyond an edge gives 68.5, never below 5.
        const qreal length =
            qMax(kIndicatorThickness * 2, qMax(kIndicatorMinimumLength, track * viewport / extent) - beyond);
        const qreal fraction = high > low ? qBound<qreal>(0, (offset - low) / (high - low), 1) : 0;
        // Example: halfway through the range the bar starts at 3 + 0.5 × (394 − 98.5) = 150.75.
        const qreal position = kIndicatorMargin + fraction * (track - length);
        const qreal across = (horizontal ? height() : width()) - kIndicatorThickness - kIndicatorMargin;
        indicator->setFrame(horizontal ? QRectF(position, across, length, kIndicatorThickness)
                                       : QRectF(across, position, kIndicatorThickness, length));
        // Kept above the content view and the outside-content views, whatever was added since.
        indicator->raise();
    };
    place(m_verticalIndicator, Qt::Vertical);
    place(m_horizontalIndicator, Qt::Horizontal);
}

} // namespace velunto::ui
