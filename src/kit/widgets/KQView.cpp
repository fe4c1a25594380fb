/*
 * Sizes a view to enclose its direct subviews while keeping its top-left origin where it is.
 */
#include "KQView.h"

#include "platform/ui/views/View.h"

namespace velunto::kit {

void KQView::autoAdaptSubViews(ui::View *view)
{
    if (!view)
        return;
    // Starting at 0 keeps the size from going negative when every subview lies left of or above
    // the origin.
    qreal right = 0;
    qreal bottom = 0;
    for (const ui::View *subview : view->subviews()) {
        right = qMax(right, subview->frame().right());
        bottom = qMax(bottom, subview->frame().bottom());
    }
    view->setFrame(QRectF(view->frame().topLeft(), QSizeF(right, bottom)));
}

} // namespace velunto::kit
