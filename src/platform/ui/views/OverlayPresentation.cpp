/*
 * Picks the window that receives an overlay and hands the overlay to it, or shows the overlay by
 * itself at screen size.
 */
#include "OverlayPresentation.h"

#include "platform/ui/containers/Window.h"

namespace velunto::ui {

void OverlayPresentation::present(View *overlay, QWidget *near)
{
    // qobject_cast gives null when the top-level widget of `near` is not a Window, so that case
    // also falls back to the key window.
    Window *window = near ? qobject_cast<Window *>(near->window()) : nullptr;
    if (!window)
        window = Window::keyWindow();
    if (window) {
        overlay->setFrame(window->bounds());
        window->presentOverlay(overlay);
        return;
    }
    overlay->setFrame(QRectF(QPointF(0, 0), Window::screenSize()));
    overlay->show();
}

} // namespace velunto::ui
