#pragma once

#include "RefreshControl.h"

#include <optional>

namespace velunto::ui {

class ActivityIndicator;
class Label;

// A pull-up footer: a 44-point band right below a scroll view's content (below the bottom edge while the
// content is shorter than the view). Pulled up by its height it goes to Pulling; released there it
// refreshes: the bottom inset grows so that the band stays in view, with a spinner, while the callback's
// work (loading the next page) runs. Ending the refresh gives the inset back. The wheel, which never pulls
// beyond the end, starts the same refresh when it brings the content to its end while the footer shows
// there; once each time the end is reached.
class RefreshControlFooter : public RefreshControl
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;

    explicit RefreshControlFooter(QWidget *parent = nullptr);

    static RefreshControlFooter *footerWithRefreshingBlock(RefreshingBlock block);
    template <typename Target>
    static RefreshControlFooter *footerWithRefreshingTarget(Target *target, void (Target::*action)())
    {
        auto *footer = new RefreshControlFooter;
        footer->setRefreshingTarget(target, action);
        return footer;
    }

    // Puts the footer below `scrollView`'s content; a footer it had before is deleted.
    void attachTo(ScrollView *scrollView);
    // The footer attached to `scrollView`, or none.
    static RefreshControlFooter *of(const ScrollView *scrollView);

    Label *stateLabel() const { return m_stateLabel; }
    ActivityIndicator *loadingView() const { return m_loadingView; }
    // What the footer says in each state.
    static QString titleForState(State state);

    void setState(State state) override;

protected:
    void layoutSubviews() override;
    void scrollViewDidScroll() override;
    void scrollViewDidResize() override { placeInScrollView(); }
    void scrollViewDidScrollToBottomByWheel() override;

private:
    // Top of the band in content coordinates, with the bottom inset at rest.
    qreal bandTop() const;
    void placeInScrollView();
    void animateBottomInset(qreal bottom, int durationMs, std::optional<qreal> offsetY);

    Label *m_stateLabel;
    ActivityIndicator *m_loadingView;
    qreal m_insetBottomAtRest = 0;
};

} // namespace velunto::ui
