/*
 * Passes every mouse press, move and release that reaches the content view unchanged to its scroll
 * view's handlers, so a press no subview took becomes the scroll view's own touch.
 */
#include "ScrollViewContentView.h"

#include "ScrollView.h"

#include <QMouseEvent>

namespace velunto::ui {

ScrollViewContentView::ScrollViewContentView(ScrollView *scrollView)
    : View(scrollView), m_scrollView(scrollView)
{
}

void ScrollViewContentView::mousePressEvent(QMouseEvent *event)
{
    m_scrollView->mousePressEvent(event);
}

void ScrollViewContentView::mouseMoveEvent(QMouseEvent *event)
{
    m_scrollView->mouseMoveEvent(event);
}

void ScrollViewContentView::mouseReleaseEvent(QMouseEvent *event)
{
    m_scrollView->mouseReleaseEvent(event);
}

} // namespace velunto::ui
