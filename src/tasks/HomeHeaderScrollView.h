#pragma once

#include "kit/screens/KQScrollView.h"

namespace velunto::tasks {

// The banner carousel of the home tab: a paged scroll view that also reports taps on its content.
class HomeHeaderScrollView : public kit::KQScrollView
{
    Q_OBJECT
public:
    using kit::KQScrollView::KQScrollView;

signals:
    // A touch that did not become a drag, at a point in content coordinates.
    void tapped(const QPointF &point);

protected:
    void touchesEnded(const QPointF &point) override;
};

} // namespace velunto::tasks
