#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace velunto::ui {

class ScrollView;

// Hands a drag that starts on a view inside a scroll view's content to the scroll view, as a phone does.
//
// A press that a view of the content takes (a button, a picture that opens: any View that does not keep
// its drags) stays that view's while it is a tap. Once it moves more than ScrollView::kTouchSlop points
// and a scroll view around it can move that way (the innermost one, as for a press on the content
// itself), the view hears the press end outside it (a release away from it, so it neither clicks nor
// opens) and the scroll view drags from where the press began; the rest of the press (moves and the
// release) is the scroll view's. Qt's own widgets (text inputs, web pages) and views that keep their
// drags follow the mouse as before.
//
// One handover watches the application's mouse events; the first scroll view made installs it.
class ScrollViewDragHandover : public QObject
{
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScrollViewDragHandover(QObject *parent);

    void pressed(QWidget *target, const QMouseEvent &event);
    bool moved(const QMouseEvent &event);
    bool released(const QMouseEvent &event);
    // Tells the view that took the press that it ended away from it.
    void cancelPress();
    // Ends a drag whose release never came here, where the mouse was last seen.
    void endLostDrag();
    void reset();

    // The press a view of a scroll view's content took.
    QPointer<QWidget> m_taker;
    QPointer<ScrollView> m_scrollView;
    QPointF m_start;
    // The scroll view that drags, once the press has been handed over.
    QPointer<ScrollView> m_dragger;
    QPointF m_lastPosition;
    bool m_cancelling = false;
};

} // namespace velunto::ui
