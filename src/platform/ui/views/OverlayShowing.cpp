#include "OverlayShowing.h"

#include "OverlayPresentation.h"
#include "View.h"

#include <QPointer>

namespace velunto::ui {

void OverlayShowing::show(View *overlay, QWidget *near)
{
    if (m_shown)
        return;
    m_shown = true;
    OverlayPresentation::present(overlay, near);
}

void OverlayShowing::dismiss(View *overlay)
{
    if (!m_shown)
        return;
    m_shown = false;
    overlay->removeFromSuperview();
}

void OverlayShowing::buttonTapped(View *overlay, int index, const std::function<void()> &tellDelegate)
{
    if (!m_shown)
        return;
    // This object lives inside the overlay: nothing of it is touched once the overlay is gone.
    QPointer<View> alive(overlay);
    dismiss(overlay);
    tellDelegate();
    if (alive && m_callback)
        m_callback(index);
}

} // namespace velunto::ui
