/*
 * Filters mouse events on a page widget and on every widget later created under it, turning a
 * left-button drag into synthetic wheel events. A press is swallowed and cloned, and a timer
 * starts. Movement past kSlop turns the hold into a drag, while a release or the timer replays the
 * clone to its widget. m_delivering marks events this object sends itself, and m_remainder carries
 * fractional wheel eighths from one move to the next.
 */
#include "WebPageDrag.h"

#include "platform/foundation/Timer.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

namespace velunto::ui {

namespace {
// The engine turns a notch of the wheel into this many pixels per line it scrolls.
constexpr qreal kEngineLineStep = 20;
} // namespace

WebPageDrag::WebPageDrag(QWidget *page, QObject *parent)
    : QObject(parent), m_holdTimer(new foundation::Timer(this))
{
    // The hold time ran out with no drag or release, so the page gets the press (a long press).
    m_holdTimer->setCallback([this] { deliverHeldPress(); });
    watch(page);
}

WebPageDrag::~WebPageDrag() = default;

void WebPageDrag::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    // Only direct children are taken here, because the recursion reaches deeper ones; widgets made
    // later arrive through ChildAdded.
    const auto children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        watch(child);
}

bool WebPageDrag::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watch(child);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // Events sent by deliverHeldPress and scrollBy come back through this filter and must pass
        // untouched, or they would be held or scrolled again.
        if (m_delivering || !watched->isWidgetType())
            return false;
        return mouseEvent(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
    default:
        return false;
    }
}

bool WebPageDrag::mouseEvent(QWidget *target, QMouseEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return false;
        // A new press drops any earlier gesture, including a press still held.
        reset();
        m_state = State::Holding;
        m_target = target;
        m_heldPress.reset(event->clone());
        m_lastPosition = event->position();
        m_remainder = {};
        m_holdTimer->start(kPressHoldMs);
        return true;
    case QEvent::MouseButtonDblClick:
        // The second press of a double click goes on at once, after the one held back.
        if (m_state == State::Holding && target == m_target)
            deliverHeldPress();
        return false;
    case QEvent::MouseMove: {
        if (target != m_target || !(event->buttons() & Qt::LeftButton))
            return false;
        if (m_state == State::Holding) {
            // Distance is measured from the press. Moves of 5 and then 10 along x give 10 > 8,
            // which starts the drag. m_lastPosition stays at the press while holding, so the first
            // scroll covers the whole 10.
            const QPointF moved = event->position() - m_heldPress->position();
            if (std::hypot(moved.x(), moved.y()) <= kSlop)
                return true;
            m_holdTimer->stop();
            m_state = State::Dragging;
        }
        // Delivered: the page already has the press, so the moves are its own.
        if (m_state != State::Dragging)
            return false;
        scrollBy(event->position() - m_lastPosition);
        m_lastPosition = event->position();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (event->button() != Qt::LeftButton || target != m_target)
            return false;
        // Read before reset, which sets the state back to Idle.
        const State state = m_state;
        if (state == State::Holding)
            deliverHeldPress();
        reset();
        // A drag's release is the drag's; a tap's and a long press's go to the page.
        return state == State::Dragging;
    }
    default:
        return false;
    }
}

void WebPageDrag::deliverHeldPress()
{
    m_holdTimer->stop();
    if (m_state != State::Holding)
        return;
    m_state = State::Delivered;
    // The widget may be gone, since the QPointer is then null; the state still leaves Holding, so
    // a later release is not treated as a tap.
    if (!m_target || !m_heldPress)
        return;
    m_delivering = true;
    QCoreApplication::sendEvent(m_target, m_heldPress.get());
    m_delivering = false;
}

void WebPageDrag::scrollBy(const QPointF &movement)
{
    if (!m_target || !m_heldPress)
        return;
    // The content follows the finger: a movement up scrolls the page on, as turning the wheel down does.
    const qreal perEighth =
        QApplication::wheelScrollLines() * kEngineLineStep / qreal(QWheelEvent::DefaultDeltasPerStep);
    const QPointF eighths = movement / perEighth + m_remainder;
    const QPoint angle(int(std::trunc(eighths.x())), int(std::trunc(eighths.y())));
    m_remainder = eighths - QPointF(angle);
    if (angle.isNull())
        return;
    // Aimed at the press point, so the part of the page under the original press scrolls.
    QWheelEvent wheel(m_heldPress->position(), m_heldPress->globalPosition(), movement.toPoint(), angle,
                      Qt::NoButton, m_heldPress->modifiers(), Qt::NoScrollPhase, false,
                      Qt::MouseEventSynthesizedByApplication);
    m_delivering = true;
    QCoreApplication::sendEvent(m_target, &wheel);
    m_delivering = false;
}

void WebPageDrag::reset()
{
    // With m_target cleared, moves and releases fall through until the next left press.
    m_holdTimer->stop();
    m_state = State::Idle;
    m_target = nullptr;
    m_heldPress.reset();
}

} // namespace velunto::ui
