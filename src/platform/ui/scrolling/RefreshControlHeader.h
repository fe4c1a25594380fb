#pragma once

#include "RefreshControl.h"

#include <QDateTime>
#include <optional>

namespace velunto::ui {

// A pull-down header: it sits above a scroll view's content, as wide as the scroll view. Pulled down past
// its trigger it goes to Pulling; released there it refreshes: the top inset grows by the refreshing height
// so that that much of the header stays in view while the callback's work runs. When the refresh ends, the
// time is stored in user defaults under the last-update key and the inset goes back.
//
// The trigger and the refreshing height are the whole header unless a subclass keeps a smaller band.
class RefreshControlHeader : public RefreshControl
{
    Q_OBJECT
public:
    // The start of the user-defaults key of the last-update time. Each list keeps its own: unless a key is
    // set, a header's key is this, a ".", the class of the screen that shows the list and the list's object
    // name (else its tag), e.g. "RefreshControlHeaderLastUpdatedTime.HomeNewVc/4235".
    static constexpr const char *kLastUpdatedTimeKey = "RefreshControlHeaderLastUpdatedTime";
    static constexpr qreal kDefaultHeight = 54;

    explicit RefreshControlHeader(QWidget *parent = nullptr);

    // Puts the header above `scrollView`'s content; a header it had before is deleted.
    void attachTo(ScrollView *scrollView);
    // The header attached to `scrollView`, or none.
    static RefreshControlHeader *of(const ScrollView *scrollView);

    QString lastUpdatedTimeKey() const;
    // A key of its own (an empty one goes back to the list's key).
    virtual void setLastUpdatedTimeKey(const QString &key);
    // The time of the last refresh that ended, from user defaults; invalid when there is none.
    QDateTime lastUpdatedTime() const;

    // A part of the scroll view's top inset that the header's position leaves out.
    qreal ignoredScrollViewContentInsetTop() const { return m_ignoredInsetTop; }
    void setIgnoredScrollViewContentInsetTop(qreal inset);

    // How far the header is pulled into view, as a fraction of its height (kept while the user drags).
    qreal pullingPercent() const { return m_pullingPercent; }

    void setState(State state) override;

protected:
    // The header's height for a scroll view of `width`.
    virtual qreal headerHeightForWidth(qreal width) const;
    // The pull that starts a refresh, which is also what stays in view while refreshing.
    virtual qreal refreshingHeight() const { return height(); }
    // Places the header at the top of the scroll view's content, at its height for the current width.
    void placeInScrollView();

    void scrollViewDidScroll() override;
    void scrollViewDidResize() override { placeInScrollView(); }

private:
    void animateTopInset(qreal top, int durationMs, std::optional<qreal> offsetY);

    // Empty: the list's key.
    QString m_lastUpdatedTimeKey;
    qreal m_ignoredInsetTop = 0;
    qreal m_pullingPercent = 0;
    // The top inset the scroll view has without the refreshing band.
    qreal m_insetTopAtRest = 0;
};

} // namespace velunto::ui
