#pragma once

#include "platform/ui/views/View.h"

namespace velunto::ui {

class ScrollView;

// The view that holds a scroll view's content. Presses that no subview takes end up here and go on to the
// scroll view as touches.
class ScrollViewContentView : public View
{
    Q_OBJECT
public:
    explicit ScrollViewContentView(ScrollView *scrollView);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ScrollView *m_scrollView;
};

} // namespace velunto::ui
