#pragma once

#include <QtGlobal>

class QWidget;

namespace velunto::ui {

class ScrollView;

// What a scroll view tells its delegate. Every method is optional. The scroll view holds its delegate
// weakly: a delegate that is also a QObject is forgotten when it is destroyed; any other delegate must
// clear itself from the scroll view before it goes.
class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;

    // The content offset changed, by a drag, a deceleration, an animation or a call.
    virtual void scrollViewDidScroll(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewWillBeginDragging(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    // The finger lifted; `decelerate`: the content goes on moving (a fling, a bounce back or a page snap)
    // and scrollViewDidEndDecelerating follows when it stops.
    virtual void scrollViewDidEndDragging(ScrollView *scrollView, bool decelerate)
    {
        Q_UNUSED(scrollView);
        Q_UNUSED(decelerate);
    }
    virtual void scrollViewDidEndDecelerating(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    // An animated setContentOffset or scroll to a row reached its end.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewDidZoom(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewDidEndZooming(ScrollView *scrollView, QWidget *view, qreal scale)
    {
        Q_UNUSED(scrollView);
        Q_UNUSED(view);
        Q_UNUSED(scale);
    }
    // The view inside the content that zooming scales; none: the scroll view does not zoom.
    virtual QWidget *viewForZoomingInScrollView(ScrollView *scrollView)
    {
        Q_UNUSED(scrollView);
        return nullptr;
    }
};

} // namespace velunto::ui
