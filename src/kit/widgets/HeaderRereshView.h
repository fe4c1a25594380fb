#pragma once

#include "platform/ui/views/View.h"

#include <QPointer>

namespace velunto::foundation {
class Timer;
}
namespace velunto::ui {
class ImageView;
}

namespace velunto::kit {

// The loading bar shared by every screen: a 3-point strip across the top of a view in which a picture
// sweeps from left to right, faster and faster, while a page loads. There is one bar: showing it in a view
// takes it away from any other. The bar lives in the view that shows it; once that view is destroyed,
// share() makes a new one.
class HeaderRereshView : public ui::View
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 3;
    static constexpr int kTickMs = 25;
    static constexpr qreal kStepIncrease = 0.6;

    static HeaderRereshView *share();
    // Destroys the shared bar, if there is one.
    static void dropShared() { delete s_shared.data(); }

    // Moves the bar to the top of `view` and starts a sweep from the left (nothing for nullptr).
    void showInView(ui::View *view);
    // Asks the bar to leave its view once the picture has finished its current crossing.
    void stop();
    // stop(), but only while the bar runs inside `view` (the view itself or one of its descendants): a
    // screen that closes leaves a bar that another screen shows alone.
    void stopIfInView(const QWidget *view);

    bool isStop() const { return m_isStop; }
    bool isRunning() const;
    // The current step in points; a step of 0 reads as 1.
    qreal addPoint();
    // The sweeping picture "header_refresh_image", made on first read.
    ui::ImageView *bodyView();

private:
    HeaderRereshView();
    void start();
    void tick();
    void leaveView();

    bool m_isStop = false;
    qreal m_addPoint = 0;
    foundation::Timer *m_headerTimer = nullptr;
    ui::ImageView *m_bodyView = nullptr;

    static QPointer<HeaderRereshView> s_shared;
};

} // namespace velunto::kit
