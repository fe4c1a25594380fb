#pragma once

#include "PullDownStateHeader.h"

#include <QPointer>

namespace velunto::foundation {
class Timer;
}
namespace velunto::ui {
class ActivityIndicator;
class ImageView;
} // namespace velunto::ui

namespace velunto::kit {

// The pull-down header every list uses: the texts with an arrow that turns to point up once a release
// would refresh, and a gray spinner in its place while refreshing. When a refresh ends, the spinner fades
// out as the band leaves, still beside the refreshing title; the idle title comes back once it has gone.
class PullDownNormalHeader : public PullDownStateHeader
{
    Q_OBJECT
public:
    // The arrow's turn, and the spinner's fade when a refresh ends.
    static constexpr int kArrowTurnMs = 250;
    static constexpr int kSpinnerFadeMs = 400;
    // Pointing up: just short of half a turn, so that the turn back runs the same way round.
    static constexpr qreal kArrowUpAngle = -(3.14159265358979323846 - 0.000001);

    explicit PullDownNormalHeader(QWidget *parent = nullptr);

    static PullDownNormalHeader *headerWithRefreshingBlock(RefreshingBlock block);
    template <typename Target>
    static PullDownNormalHeader *headerWithRefreshingTarget(Target *target, void (Target::*action)())
    {
        auto *header = new PullDownNormalHeader;
        header->setRefreshingTarget(target, action);
        return header;
    }

    ui::ImageView *arrowView() const { return m_arrowView; }
    ui::ActivityIndicator *loadingView() const { return m_loadingView; }
    // The arrow's turn from its rest position (pointing down), in radians.
    qreal arrowAngle() const { return m_arrowAngle; }

    void setState(State state) override;

protected:
    void layoutSubviews() override;

private:
    void setArrowAngle(qreal radians);
    void turnArrowTo(qreal radians);
    void fadeOutSpinner();

    ui::ImageView *m_arrowView;
    ui::ActivityIndicator *m_loadingView;
    QPointF m_arrowCenter;
    qreal m_arrowAngle = 0;
    QPointer<foundation::Timer> m_arrowAnimation;
    QPointer<foundation::Timer> m_spinnerAnimation;
};

} // namespace velunto::kit
