#include "RefreshControl.h"

#include "ScrollView.h"
#include "platform/foundation/Timer.h"

#include <QEvent>

namespace velunto::ui {

RefreshControl::RefreshControl(QWidget *parent) : View(parent) {}

// The scroll view may be half destroyed when its controls go: the filters and connections leave with the
// control on their own.
RefreshControl::~RefreshControl() = default;

ScrollView *RefreshControl::scrollView() const
{
    return m_scrollView;
}

void RefreshControl::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    // A refresh that ends before its callback ran never runs it.
    ++m_refreshGeneration;
}

void RefreshControl::setRefreshingBlock(RefreshingBlock block)
{
    m_refreshingBlock = std::move(block);
}

void RefreshControl::observe(ScrollView *scrollView)
{
    for (const auto &connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    if (m_scrollView) {
        m_scrollView->removeEventFilter(this);
        m_scrollView->contentView()->removeEventFilter(this);
    }
    m_scrollView = scrollView;
    if (!scrollView)
        return;
    scrollView->installEventFilter(this);
    scrollView->contentView()->installEventFilter(this);
    m_connections << connect(scrollView, &ScrollView::didScroll, this, [this] {
        scrollViewDidScroll();
    }) << connect(scrollView, &ScrollView::willBeginDragging, this, [this] {
        scrollViewWillBeginDragging();
    }) << connect(scrollView, &ScrollView::didEndDragging, this, [this] { scrollViewDidEndDragging(); });
}

void RefreshControl::scheduleRefreshingCallback(int delayMs)
{
    const quint64 generation = m_refreshGeneration;
    foundation::Timer::singleShot(delayMs, this, [this, generation] {
        if (generation != m_refreshGeneration || !isRefreshing() || !m_refreshingBlock)
            return;
        // The block may replace itself or delete this control: it runs from a copy.
        const RefreshingBlock block = m_refreshingBlock;
        block();
    });
}

bool RefreshControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_scrollView &&
        (watched == m_scrollView || watched == m_scrollView->contentView()))
        scrollViewDidResize();
    return View::eventFilter(watched, event);
}

} // namespace velunto::ui
