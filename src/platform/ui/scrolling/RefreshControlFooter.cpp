/*
 * Keeps a 44-point loading band just below a scroll view's content, or just below the visible area
 * when the content is shorter. Each scroll repositions the band, records the bottom inset at rest
 * while neither a refresh nor an animation of ours is under way, and measures how far the view's
 * bottom edge has passed the band to move between Idle and Pulling. Refreshing grows the bottom
 * inset and scrolls the band into view before the callback runs; ending gives the inset back.
 */
#include "RefreshControlFooter.h"

#include "ScrollView.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"

namespace velunto::ui {

namespace {
const QColor kTextColor(90, 90, 90);
constexpr qreal kTextSize = 13;
// The spinner sits this far left of the band's centre.
constexpr qreal kSpinnerOffsetX = 70;
} // namespace

RefreshControlFooter::RefreshControlFooter(QWidget *parent)
    : RefreshControl(Qt::BottomEdge, parent), m_stateLabel(new Label),
      m_loadingView(new ActivityIndicator(ActivityIndicator::Style::Gray))
{
    setFrame(QRectF(0, 0, 0, kHeight));
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
    m_stateLabel->setFont(Font::systemFont(kTextSize));
    m_stateLabel->setTextColor(kTextColor);
    m_stateLabel->setTextAlignment(Qt::AlignHCenter);
    // The initial Idle state never passes through setState(), which returns early for an unchanged
    // state, so its title is set here.
    m_stateLabel->setText(titleForState(State::Idle));
    addSubview(m_stateLabel);
    m_loadingView->setObjectName(QStringLiteral("loadingView"));
    addSubview(m_loadingView);
}

RefreshControlFooter *RefreshControlFooter::footerWithRefreshingBlock(RefreshingBlock block)
{
    auto *footer = new RefreshControlFooter;
    footer->setRefreshingBlock(std::move(block));
    return footer;
}

void RefreshControlFooter::attachTo(ScrollView *scrollView)
{
    if (!scrollView || scrollView == this->scrollView())
        return;
    // An earlier footer of this list stops watching it and leaves the view tree before this one
    // takes over.
    if (RefreshControlFooter *previous = of(scrollView)) {
        previous->observe(nullptr);
        previous->removeFromSuperview();
    }
    observe(scrollView);
    m_insetBottomAtRest = scrollView->contentInset().bottom();
    scrollView->addSubview(this);
    placeInScrollView();
}

RefreshControlFooter *RefreshControlFooter::of(const ScrollView *scrollView)
{
    if (!scrollView)
        return nullptr;
    // Takes the first direct child of the content view that still watches this list; a footer
    // detached by observe(nullptr) no longer matches.
    const auto footers =
        scrollView->contentView()->findChildren<RefreshControlFooter *>(Qt::FindDirectChildrenOnly);
    for (auto *footer : footers) {
        if (footer->scrollView() == scrollView)
            return footer;
    }
    return nullptr;
}

QString RefreshControlFooter::titleForState(State state)
{
    switch (state) {
    case State::Idle:
        return QStringLiteral("上拉加载更多");
    case State::Pulling:
        return QStringLiteral("松开加载更多");
    case State::Refreshing:
        return QStringLiteral("正在加载更多...");
    }
    return QString();
}

void RefreshControlFooter::layoutSubviews()
{
    m_stateLabel->setFrame(bounds());
    const QSizeF spinner = m_loadingView->frame().size();
    m_loadingView->setFrame(QRectF(
        QPointF(width() / 2 - kSpinnerOffsetX - spinner.width() / 2, (height() - spinner.height()) / 2),
        spinner));
}

qreal RefreshControlFooter::bandTop() const
{
    const ScrollView *target = scrollView();
    if (!target)
        return 0;
    // Example: a 600-point view with top inset 64 and bottom inset 0 at rest shows 536 points, so
    // 300 points of content put the band at 536 and 1000 points put it at 1000.
    const qreal visibleHeight = target->height() - target->contentInset().top() - m_insetBottomAtRest;
    return qMax(target->contentSize().height(), visibleHeight);
}

void RefreshControlFooter::placeInScrollView()
{
    if (ScrollView *target = scrollView())
        setFrame(QRectF(0, bandTop(), target->width(), kHeight));
}

void RefreshControlFooter::setState(State state)
{
    const State previous = this->state();
    if (state == previous)
        return;
    RefreshControl::setState(state);
    m_stateLabel->setText(titleForState(state));
    ScrollView *target = scrollView();
    if (state == State::Refreshing) {
        m_loadingView->startAnimating();
        if (target) {
            if (!insetTarget())
                m_insetBottomAtRest = target->contentInset().bottom();
            placeInScrollView();
            // The band shows at the bottom edge: right under the content, or under the visible area when
            // the content is shorter.
            const qreal bottom = m_insetBottomAtRest + kHeight + (bandTop() - target->contentSize().height());
            // The band's bottom meets the view's bottom, but the offset never goes above the top
            // inset. With the bandTop() numbers, 1000 points of content give bottom 44 and offset
            // 444; 300 points give bottom 280 and offset max(-64, -20) = -20.
            const qreal offsetY = qMax(-target->contentInset().top(),
                                       target->contentSize().height() + bottom - target->height());
            animateBottomInset(bottom, kBeginAnimationMs, offsetY);
        }
        scheduleRefreshingCallback(kBeginAnimationMs);
        return;
    }
    m_loadingView->stopAnimating();
    // Only leaving Refreshing for Idle gives the inset back; going from Pulling back to Idle never
    // changed it.
    if (state == State::Idle && previous == State::Refreshing && target)
        animateBottomInset(m_insetBottomAtRest, kEndAnimationMs, {});
}

void RefreshControlFooter::animateBottomInset(qreal bottom, int durationMs, std::optional<qreal> offsetY)
{
    // Runs only while this footer lives (RefreshControl::animateInset).
    animateInset(bottom, durationMs, offsetY, [this] {
        // The page that ended the refresh may have added rows below: the content stays where it is unless
        // it now lies beyond its end.
        ScrollView *scrolled = scrollView();
        if (!scrolled)
            return;
        const qreal largestY = scrolled->maximumContentOffset().y();
        if (!isRefreshing() && scrolled->contentOffset().y() > largestY)
            scrolled->setContentOffset(QPointF(scrolled->contentOffset().x(), largestY), true);
    });
}

void RefreshControlFooter::scrollViewDidScroll()
{
    ScrollView *target = scrollView();
    if (!target)
        return;
    if (!insetTarget() && !isRefreshing())
        m_insetBottomAtRest = target->contentInset().bottom();
    placeInScrollView();
    if (isRefreshing())
        return;
    // Example: 1000 points of content, a 600-point view and bottom inset 0 at rest give pulled =
    // offset - 400. At offset 444 the pull equals kHeight and the state stays Idle; at 445 it
    // turns Pulling.
    const qreal pulled = target->contentOffset().y() + target->height() - (bandTop() + m_insetBottomAtRest);
    if (target->isDragging()) {
        if (state() == State::Idle && pulled > kHeight)
            setState(State::Pulling);
        else if (state() == State::Pulling && pulled <= kHeight)
            setState(State::Idle);
    } else if (state() == State::Pulling) {
        // This is the same release that scrollViewDidEndDragging handles; whichever call comes
        // second finds Refreshing already set and does nothing.
        beginRefreshing();
    }
}

void RefreshControlFooter::scrollViewDidScrollToBottomByWheel()
{
    // Starts only from Idle, and not while the footer is hidden or disabled.
    if (state() == State::Idle && !isViewHidden() && isEnabled())
        beginRefreshing();
}

} // namespace velunto::ui
