/*
 * Watches every widget's mouse events through one application-wide event filter and turns a press
 * on a view inside a scroll view's content into that scroll view's drag. pressed records the
 * widget that took a left press, with its scroll view and start point. moved waits until the press
 * has gone past kTouchSlop, asks that scroll view which scroll view drags, sends the taker a
 * release away from it, and begins the drag from the press point. From then on moves and the
 * release go to the dragger and are swallowed. reset clears the record on each release and on
 * every lost drag.
 */
#include "ScrollViewDragHandover.h"

#include "ScrollView.h"
#include "ScrollViewContentView.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>

namespace velunto::ui {

namespace {
// The scroll view whose content holds `widget`, the innermost one; none for a scroll view, its content
// view (a press there is the scroll view's own touch) or a widget outside every scroll view.
ScrollView *contentScrollViewOf(QWidget *widget)
{
    // A press on a scroll view or on its content view is left to their own mouse handlers.
    if (qobject_cast<ScrollView *>(widget) || qobject_cast<ScrollViewContentView *>(widget))
        return nullptr;
    for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (auto *scrollView = qobject_cast<ScrollView *>(above))
            return scrollView;
    }
    return nullptr;
}

bool handsOverDrags(QWidget *widget)
{
    auto *view = qobject_cast<View *>(widget);
    return view && !view->keepsDrags();
}
} // namespace

ScrollViewDragHandover::ScrollViewDragHandover(QObject *parent) : QObject(parent) {}

void ScrollViewDragHandover::install()
{
    // The static QPointer makes a second install do nothing while the first filter lives. Because
    // the application is its parent, a new filter can be installed once the application is gone.
    static QPointer<ScrollViewDragHandover> installed;
    QCoreApplication *application = QCoreApplication::instance();
    if (installed || !application)
        return;
    installed = new ScrollViewDragHandover(application);
    application->installEventFilter(installed);
}

bool ScrollViewDragHandover::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    // m_cancelling lets the synthetic release from cancelPress reach the pressed view unhandled
    // here. Events sent to non-widget objects are ignored.
    if (m_cancelling || !watched->isWidgetType())
        return false;
    const auto &mouse = static_cast<const QMouseEvent &>(*event);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (!moved(mouse))
            return false;
        break;
    case QEvent::MouseButtonRelease:
        if (!released(mouse))
            return false;
        break;
    default:
        // Presses and double clicks are only recorded and always pass on, so the widget under the
        // mouse still gets them.
        pressed(static_cast<QWidget *>(watched), mouse);
        return false;
    }
    // The moves and the release of a handed-over drag are consumed, so neither the former taker
    // nor the widgets under the mouse see them.
    event->accept();
    return true;
}

void ScrollViewDragHandover::pressed(QWidget *target, const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return;
    // A drag whose release went elsewhere (the window lost the mouse) ends where it was left.
    endLostDrag();
    // A press goes outwards through the widgets under it until one takes it: the last one seen here is
    // the one that took it.
    ScrollView *scrollView = contentScrollViewOf(target);
    // Views that keep their drags, non-View widgets and widgets outside any content clear the
    // record, so later moves of this press pass on untouched.
    if (!scrollView || !handsOverDrags(target)) {
        reset();
        return;
    }
    m_taker = target;
    m_scrollView = scrollView;
    m_start = event.globalPosition();
}

bool ScrollViewDragHandover::moved(const QMouseEvent &event)
{
    // A move with the left button up means the release was lost, and any drag ends at the last
    // position seen.
    if (!(event.buttons() & Qt::LeftButton)) {
        endLostDrag();
        return false;
    }
    if (m_dragger) {
        m_lastPosition = event.globalPosition();
        m_dragger->dragTo(m_lastPosition);
        return true;
    }
    if (!m_taker || !m_scrollView)
        return false;
    const QPointF movement = event.globalPosition() - m_start;
    // Example: a press at (100,100) moved to (105,106) is about 7.8 points away and is still a
    // tap; at (105,107), about 8.6 points away, a drag can begin.
    if (std::hypot(movement.x(), movement.y()) <= ScrollView::kTouchSlop)
        return false;
    ScrollView *handler = m_scrollView->dragHandlerFor(movement);
    // When no scroll view can move that way, the press stays the taker's, and each later move is
    // checked again.
    if (!handler)
        return false;
    // The dragger is set before the synthetic release, and it is a QPointer, so the check after
    // cancelPress sees whether that release destroyed the scroll view.
    m_dragger = handler;
    m_lastPosition = event.globalPosition();
    cancelPress();
    if (m_dragger)
        m_dragger->beginDrag(event.globalPosition(), m_start);
    return true;
}

bool ScrollViewDragHandover::released(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    // The dragger is copied before reset clears it, so whatever endDrag sets off finds no drag
    // under way.
    const QPointer<ScrollView> dragger = m_dragger;
    reset();
    // The release of a press that was never handed over passes on to its widget.
    if (!dragger)
        return false;
    dragger->endDrag(event.globalPosition());
    return true;
}

void ScrollViewDragHandover::cancelPress()
{
    // m_taker and m_scrollView are cleared before the synthetic release is sent, so a press the
    // taker starts in reaction is recorded afresh.
    const QPointer<QWidget> taker = m_taker;
    m_taker = nullptr;
    m_scrollView = nullptr;
    if (!taker)
        return;
    // The point (-1,-1) lies outside the taker's rect, and the button state is NoButton because
    // the left button has lifted.
    const QPointF away(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, away, taker->mapToGlobal(away), Qt::LeftButton,
                        Qt::NoButton, QApplication::keyboardModifiers());
    m_cancelling = true;
    QCoreApplication::sendEvent(taker, &release);
    m_cancelling = false;
}

void ScrollViewDragHandover::endLostDrag()
{
    const QPointer<ScrollView> dragger = m_dragger;
    reset();
    if (dragger)
        dragger->endDrag(m_lastPosition);
}

void ScrollViewDragHandover::reset()
{
    m_taker = nullptr;
    m_scrollView = nullptr;
    m_dragger = nullptr;
}

} // namespace velunto::ui
