/*
 * Keeps a header above a scroll view's content and drives its refresh from the scroll offset. Each
 * scroll outside a refresh records the top inset at rest, unless an animation of ours runs,
 * updates the pull fraction and moves between Idle and Pulling at the trigger. Refreshing grows
 * the top inset and scrolls the header into view; ending stores the time under the list's key and
 * gives the inset back.
 */
#include "RefreshControlHeader.h"

#include "ScrollView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

namespace velunto::ui {

RefreshControlHeader::RefreshControlHeader(QWidget *parent) : RefreshControl(Qt::TopEdge, parent)
{
    setFrame(QRectF(0, 0, 0, kDefaultHeight));
}

void RefreshControlHeader::attachTo(ScrollView *scrollView)
{
    if (!scrollView || scrollView == this->scrollView())
        return;
    if (RefreshControlHeader *previous = of(scrollView)) {
        previous->observe(nullptr);
        previous->removeFromSuperview();
    }
    observe(scrollView);
    m_insetTopAtRest = scrollView->contentInset().top();
    placeInScrollView();
}

RefreshControlHeader *RefreshControlHeader::of(const ScrollView *scrollView)
{
    if (!scrollView)
        return nullptr;
    for (auto *header : scrollView->findChildren<RefreshControlHeader *>(Qt::FindDirectChildrenOnly)) {
        if (header->scrollView() == scrollView)
            return header;
    }
    return nullptr;
}

QString RefreshControlHeader::lastUpdatedTimeKey() const
{
    if (!m_lastUpdatedTimeKey.isEmpty())
        return m_lastUpdatedTimeKey;
    const ScrollView *list = scrollView();
    if (!list)
        return QString::fromLatin1(kLastUpdatedTimeKey);
    // The screen's class is that of the owning controller of the nearest View from the list
    // upwards, the list itself included; when there is none, the list's own class is used.
    QString screen = QString::fromLatin1(list->metaObject()->className());
    for (const QWidget *widget = list; widget; widget = widget->parentWidget()) {
        const auto *view = qobject_cast<const View *>(widget);
        if (view && view->owningController()) {
            screen = QString::fromLatin1(view->owningController()->metaObject()->className());
            break;
        }
    }
    // Only the part after the last "::" is kept, so namespaces drop out.
    screen = screen.section(QStringLiteral("::"), -1);
    const QString name = list->objectName().isEmpty() ? QString::number(list->tag()) : list->objectName();
    return QString::fromLatin1(kLastUpdatedTimeKey) + QLatin1Char('.') + screen + QLatin1Char('/') + name;
}

void RefreshControlHeader::setLastUpdatedTimeKey(const QString &key)
{
    m_lastUpdatedTimeKey = key;
}

QDateTime RefreshControlHeader::lastUpdatedTime() const
{
    const QVariant stored = foundation::UserDefaults::standard().objectForKey(lastUpdatedTimeKey());
    // A stored value of any other type reads as no time.
    return stored.typeId() == QMetaType::QDateTime ? stored.toDateTime() : QDateTime();
}

void RefreshControlHeader::setIgnoredScrollViewContentInsetTop(qreal inset)
{
    m_ignoredInsetTop = inset;
    placeInScrollView();
}

qreal RefreshControlHeader::headerHeightForWidth(qreal width) const
{
    Q_UNUSED(width);
    return kDefaultHeight;
}

void RefreshControlHeader::placeInScrollView()
{
    ScrollView *target = scrollView();
    if (!target)
        return;
    const qreal width = target->width();
    const qreal height = headerHeightForWidth(width);
    // Example: a 54-point header with 20 points ignored sits at y -74, with its bottom edge 20
    // points above the content's top.
    target->placeOutsideContent(this, QRectF(0, -height - m_ignoredInsetTop, width, height));
}

void RefreshControlHeader::setState(State state)
{
    const State previous = this->state();
    if (state == previous)
        return;
    RefreshControl::setState(state);
    ScrollView *target = scrollView();
    if (state == State::Refreshing) {
        // While an animation of ours runs, the inset is on its way and the one at rest is already known.
        if (target && !insetTarget())
            m_insetTopAtRest = target->contentInset().top();
        // Example: an at-rest inset of 64 and a 54-point header give inset 118 and offset -118,
        // which brings the whole header into view below the 64 points of inset.
        const qreal top = m_insetTopAtRest + refreshingHeight();
        animateTopInset(top, kBeginAnimationMs, -top);
        scheduleRefreshingCallback(kBeginAnimationMs);
    } else if (state == State::Idle && previous == State::Refreshing) {
        auto &defaults = foundation::UserDefaults::standard();
        // Written and synchronized as the refresh ends, so lastUpdatedTime() reports this time
        // from then on.
        defaults.setObject(lastUpdatedTimeKey(), foundation::Clock::current().currentDateTime());
        defaults.synchronize();
        // The content comes back up with the inset unless the user has scrolled it further already.
        std::optional<qreal> offsetY;
        // Example: with 64 at rest, an offset of -118 goes back to -64, while an offset of 200 is
        // left alone.
        if (target && target->contentOffset().y() < -m_insetTopAtRest)
            offsetY = -m_insetTopAtRest;
        animateTopInset(m_insetTopAtRest, kEndAnimationMs, offsetY);
    }
}

void RefreshControlHeader::animateTopInset(qreal top, int durationMs, std::optional<qreal> offsetY)
{
    // Runs only while this header lives (RefreshControl::animateInset).
    animateInset(top, durationMs, offsetY, [this] {
        // The fraction is reset only if no new refresh has begun before the inset landed.
        if (state() == State::Idle)
            m_pullingPercent = 0;
    });
}

void RefreshControlHeader::scrollViewDidScroll()
{
    ScrollView *target = scrollView();
    if (!target || isRefreshing())
        return;
    const qreal insetTop = target->contentInset().top();
    if (!insetTarget())
        m_insetTopAtRest = insetTop;
    const qreal offsetY = target->contentOffset().y();
    if (offsetY > -insetTop)
        return;
    // Example: inset 64, offset -91 and height 54 give a fraction of 0.5; a zero height gives 0
    // and avoids a division by zero.
    const qreal fraction = height() > 0 ? (-insetTop - offsetY) / height() : 0;
    const qreal triggerY = -insetTop - refreshingHeight();
    if (target->isDragging()) {
        m_pullingPercent = fraction;
        // While dragging, crossing the trigger either way switches between Idle and Pulling; the
        // trigger is -118 for inset 64 and a 54-point band.
        if (state() == State::Idle && offsetY < triggerY)
            setState(State::Pulling);
        else if (state() == State::Pulling && offsetY >= triggerY)
            setState(State::Idle);
    } else if (state() == State::Pulling) {
        beginRefreshing();
    } else if (fraction < 1) {
        // After a release that started no refresh, the fraction follows the content back, but it
        // is never updated to 1 or more.
        m_pullingPercent = fraction;
    }
}

} // namespace velunto::ui
