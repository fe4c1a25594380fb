/*
 * Passes the touch end to the base class first, then reports it as a tap.
 */
#include "HomeHeaderScrollView.h"

namespace velunto::tasks {

void HomeHeaderScrollView::touchesEnded(const QPointF &point)
{
    kit::KQScrollView::touchesEnded(point);
    emit tapped(point);
}

} // namespace velunto::tasks
