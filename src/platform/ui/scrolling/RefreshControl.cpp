/*
 * Shares the refresh state and its scroll-view plumbing between header and footer. observe()
 * routes the scroll view's signals, and resizes of the scroll view and its content view, to the
 * virtual hooks. Each state change bumps a generation counter, which a delayed refreshing callback
 * checks before it runs. animateInset() records the inset it heads for; a drag applies that inset
 * at once, and the recorded value decides whether a completion still counts.
 */
#include "RefreshControl.h"

#include "ScrollView.h"
#include "platform/foundation/Timer.h"

#include <QEvent>
#include <QMarginsF>

namespace velunto::ui {

RefreshControl::RefreshControl(Qt::Edge insetEdge, QWidget *parent) : View(parent), m_insetEdge(insetEdge) {}

// The scroll view may be half destroyed when its controls go: the filters and connections leave with the
// control on their own.
RefreshControl::~RefreshControl() = default;

ScrollView *RefreshControl::scrollView() const
{
    return m_scrollView;
}

void RefreshControl::setState(State state)
{
    // Setting the state it already has keeps the generation, so a second beginRefreshing() does
    // not cancel the callback that the first one scheduled.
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
    m_connections << connect(scrollView, &ScrollView::didScroll, this, [this] { scrollViewDidScroll(); })
                  << connect(scrollView, &ScrollView::willBeginDragging, this,
                             [this] { scrollViewWillBeginDragging(); })
                  << connect(scrollView, &ScrollView::didEndDragging, this,
                             [this] { scrollViewDidEndDragging(); })
                  << connect(scrollView, &ScrollView::didScrollToBottomByWheel, this,
                             [this] { scrollViewDidScrollToBottomByWheel(); });
}

void RefreshControl::scheduleRefreshingCallback(int delayMs)
{
    // Example: a refresh begins and the generation goes from 4 to 5. The refresh ends within the
    // 250 ms (6) and begins again (7). The first timer then finds 7, not 5, and returns, so only
    // the second timer's callback runs.
    const quint64 generation = m_refreshGeneration;
    foundation::Timer::singleShot(delayMs, this, [this, generation] {
        if (generation != m_refreshGeneration || !isRefreshing() || !m_refreshingBlock)
            return;
        // The block may replace itself or delete this control: it runs from a copy.
        const RefreshingBlock block = m_refreshingBlock;
        block();
    });
}

namespace {
void setInsetEdge(QMarginsF &inset, Qt::Edge edge, qreal value)
{
    if (edge == Qt::TopEdge)
        inset.setTop(value);
    else
        inset.setBottom(value);
}
} // namespace

void RefreshControl::animateInset(qreal inset, int durationMs, std::optional<qreal> offsetY,
                                  std::function<void()> landed)
{
    ScrollView *target = scrollView();
    if (!target)
        return;
    m_insetTarget = inset;
    QMarginsF insets = target->contentInset();
    setInsetEdge(insets, m_insetEdge, inset);
    std::optional<QPointF> offset;
    if (offsetY)
        offset = QPointF(target->contentOffset().x(), *offsetY);
    QPointer<RefreshControl> self(this);
    target->animateContentInset(insets, durationMs, offset, [self, inset, landed = std::move(landed)] {
        // A later animateInset() overwrites the target and a drag clears it, so the completion of
        // this animation then finds another value or none and skips landed.
        if (!self || self->m_insetTarget != inset)
            return;
        self->m_insetTarget.reset();
        if (landed)
            landed();
    });
}

void RefreshControl::scrollViewWillBeginDragging()
{
    ScrollView *target = scrollView();
    if (!target || !m_insetTarget)
        return;
    QMarginsF insets = target->contentInset();
    setInsetEdge(insets, m_insetEdge, *m_insetTarget);
    // With the target cleared, the stopped animation's completion does nothing if it still comes.
    m_insetTarget.reset();
    target->setContentInset(insets);
}

void RefreshControl::scrollViewDidEndDragging()
{
    if (state() == State::Pulling)
        beginRefreshing();
}

bool RefreshControl::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the watched scroll view or its content view reach the hook; every event
    // still goes on to the base filter, whose answer is returned.
    if (event->type() == QEvent::Resize && m_scrollView &&
        (watched == m_scrollView || watched == m_scrollView->contentView()))
        scrollViewDidResize();
    return View::eventFilter(watched, event);
}

} // namespace velunto::ui
