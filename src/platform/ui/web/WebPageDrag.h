#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <memory>

class QMouseEvent;
class QWidget;

namespace velunto::foundation {
class Timer;
}

namespace velunto::ui {

// A finger drags a page; here the mouse does. A left press is held back for a moment, as a phone holds a
// touch on scrolling content: moved on by more than kSlop points within that moment, it is a drag that
// scrolls the page under the point pressed (the engine gets wheel movements, so inner scrolling parts of
// the page move too) and the page sees neither the press nor the release, so no text is selected and
// nothing is clicked. Released within the moment, the page gets the press and the release (a tap); held
// still through it, the page gets the press then, and what follows is the mouse's as usual (a long press).
// Watches the page's widget and the widgets the engine makes inside it.
class WebPageDrag : public QObject
{
    Q_OBJECT
public:
    static constexpr qreal kSlop = 8;
    static constexpr int kPressHoldMs = 150;

    explicit WebPageDrag(QWidget *page, QObject *parent = nullptr);
    ~WebPageDrag() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *widget);
    bool mouseEvent(QWidget *target, QMouseEvent *event);
    // Hands the press held back to its widget.
    void deliverHeldPress();
    void scrollBy(const QPointF &movement);
    void reset();

    enum class State { Idle, Holding, Dragging, Delivered };
    State m_state = State::Idle;
    QPointer<QWidget> m_target;
    std::unique_ptr<QMouseEvent> m_heldPress;
    QPointF m_lastPosition;
    // What a wheel movement could not carry yet (it counts in whole eighths of a degree).
    QPointF m_remainder;
    foundation::Timer *m_holdTimer;
    bool m_delivering = false;
};

} // namespace velunto::ui
