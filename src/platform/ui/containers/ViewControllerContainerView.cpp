/*
 * Forwards layoutSubviews to the callback given at construction; an empty callback leaves the
 * children unplaced.
 */
#include "ViewControllerContainerView.h"

namespace velunto::ui {

ViewControllerContainerView::ViewControllerContainerView(const QRectF &frame, std::function<void()> layout)
    : View(frame), m_layout(std::move(layout))
{
}

void ViewControllerContainerView::layoutSubviews()
{
    if (m_layout)
        m_layout();
}

} // namespace velunto::ui
