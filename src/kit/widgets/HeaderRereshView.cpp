/*
 * Runs the shared loading strip. share() makes one bar on demand and holds it through a guarded
 * pointer, and showInView() moves it to a view's top and restarts the sweep. A repeating 25 ms
 * timer moves the picture right by a step that grows 0.6 points each tick. stop() only raises a
 * flag, and tick() acts on it when the picture wraps past the right edge by stopping the timer and
 * detaching the bar. A process reset entry deletes the bar.
 */
#include "HeaderRereshView.h"

#include "platform/foundation/ProcessReset.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/ImageView.h"

namespace velunto::kit {

QPointer<HeaderRereshView> HeaderRereshView::s_shared;

namespace {
// The bar goes, wherever it is; the next share() makes a new one.
const foundation::ProcessReset::Entry kHeaderRereshViewReset(foundation::ProcessReset::Stage::Kit,
                                                             [] { HeaderRereshView::dropShared(); });
} // namespace

HeaderRereshView *HeaderRereshView::share()
{
    // The QPointer reads null once the bar is destroyed with the view that held it, so a fresh bar
    // is made then.
    if (!s_shared)
        s_shared = new HeaderRereshView;
    return s_shared;
}

HeaderRereshView::HeaderRereshView() : ui::View(QRectF(0, 0, ui::Window::screenSize().width(), kHeight))
{
    setObjectName("HeaderRereshView");
    setUserInteractionEnabled(false);
    m_headerTimer = new foundation::Timer(this);
    m_headerTimer->setRepeating(true);
    m_headerTimer->setInterval(kTickMs);
    m_headerTimer->setCallback([this] { tick(); });
}

ui::ImageView *HeaderRereshView::bodyView()
{
    if (!m_bodyView) {
        m_bodyView = new ui::ImageView;
        m_bodyView->setObjectName("bodyView");
        m_bodyView->setImage(ui::Image::named("header_refresh_image"));
        addSubview(m_bodyView);
    }
    return m_bodyView;
}

qreal HeaderRereshView::addPoint()
{
    if (m_addPoint == 0)
        m_addPoint = 1;
    return m_addPoint;
}

bool HeaderRereshView::isRunning() const
{
    return m_headerTimer->isActive();
}

void HeaderRereshView::showInView(ui::View *view)
{
    if (!view)
        return;
    leaveView();
    setFrame(QRectF(0, 0, view->width(), kHeight));
    view->addSubview(this);
    start();
}

void HeaderRereshView::start()
{
    m_isStop = false;
    m_headerTimer->stop();
    m_addPoint = 0;
    setBackgroundColor(Qt::transparent);
    setClipsToBounds(true);
    // The picture is two fifths of the bar wide and starts just off its left edge: on a 375-point
    // view it is 150 wide at x -150.
    const qreal pictureWidth = width() * 2 / 5;
    bodyView()->setFrame(QRectF(-pictureWidth, 0, pictureWidth, height()));
    m_headerTimer->start();
}

void HeaderRereshView::stop()
{
    m_isStop = true;
}

void HeaderRereshView::stopIfInView(const QWidget *view)
{
    if (view && parentWidget() && (parentWidget() == view || view->isAncestorOf(parentWidget())))
        stop();
}

void HeaderRereshView::tick()
{
    ui::ImageView *picture = bodyView();
    // The step grows each tick (1.6, 2.2, 2.8 points and so on), so the picture speeds up until it
    // wraps, where the step resets to 0.
    m_addPoint = addPoint() + kStepIncrease;
    qreal newX = picture->x() + m_addPoint;
    if (newX >= width()) {
        m_addPoint = 0;
        newX = -picture->width();
        if (m_isStop) {
            m_headerTimer->stop();
            picture->setFrame(QRectF(newX, picture->y(), picture->width(), picture->height()));
            leaveView();
            return;
        }
    }
    picture->setFrame(QRectF(newX, picture->y(), picture->width(), picture->height()));
}

void HeaderRereshView::leaveView()
{
    if (!parentWidget())
        return;
    // Out of the view but alive: the bar is shared.
    hide();
    setParent(nullptr);
}

} // namespace velunto::kit
