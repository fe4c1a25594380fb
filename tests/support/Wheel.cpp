/*
 * Sends one wheel event to the view on top at a point of `view`, found by hit-testing its window,
 * and reports whether any view accepted it once posted events have been handled.
 */
#include "Wheel.h"

#include "UserInput.h"

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace velunto::testing {

bool turnWheel(QWidget *view, qreal notches, std::optional<QPointF> start)
{
    const QPointF inView = start.value_or(QPointF(view->width() / 2.0, view->height() / 2.0));
    QWidget *top = view->window();
    const QPoint inTop = view->mapTo(top, inView.toPoint());
    QWidget *target = hitTest(top, inTop);
    const QPointF local = target->mapFrom(top, inTop);
    // The angle delta is 120 per notch and is negated so that positive notches scroll down:
    // notches 1 gives (0, -120).
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, int(-notches * 120)),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Only a spontaneous wheel event goes outwards from a view that does not take it.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
    QCoreApplication::processEvents();
    return event.isAccepted();
}

} // namespace velunto::testing
