#pragma once

#include "platform/ui/views/View.h"

#include <QPointer>

namespace velunto::ui {
class ActivityIndicator;
}

namespace velunto::kit {

// The busy mask: a clear view that takes every touch falling on it, with a gray spinning indicator in its
// middle. One is shared by every screen; it lies over at most one view at a time.
class KQMaskView : public ui::View
{
    Q_OBJECT
public:
    // The shared mask. It lives inside the view it covers, so it goes when that view goes; a new one is
    // made the next time it is asked for.
    static KQMaskView *share();

    // The indicator, made and started on first use.
    ui::ActivityIndicator *indicatorView();

    // Takes the mask out of the view it lies in, keeping it for the next use.
    void takeOut();

protected:
    void layoutSubviews() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    KQMaskView();

    QPointer<ui::ActivityIndicator> m_indicatorView;
};

} // namespace velunto::kit
