/*
 * Builds one zoomable picture page on the platform scroll view, acting as its own scroll delegate.
 * The image view, made lazily by bodyView, is the view the scroll view zooms. setImage sizes it to
 * the page's width and sets the content size and zoom range, and each zoom step or end re-centres
 * it through setBodyToCenter. loadImage feeds setImage through the shared image loader, and
 * m_hasBeenLoadImage makes the first picture final. Touchpad pinches and Ctrl-wheel turns become
 * multiplicative steps in zoomBy.
 */
#include "OneImageScrollView.h"

#include "platform/foundation/ImageAddress.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ImageView.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QtMath>
#include <cmath>

namespace velunto::kit {

namespace {
// One notch of the wheel (120 eighths of a degree) zooms by this factor.
constexpr qreal kWheelNotchZoom = 1.25;
} // namespace

OneImageScrollView::OneImageScrollView(const QRectF &frame, QWidget *parent) : ui::ScrollView(frame, parent)
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setBounces(false);
    // bodyView is built here, filling the page, so the page has a view to zoom before any picture
    // arrives.
    bodyView()->setFrame(bounds());
    setContentSize(frame.size());
    setDelegate(this);
}

OneImageScrollView::~OneImageScrollView()
{
    // Cancels any load still aimed at the image view, whose callbacks capture this page.
    if (m_bodyView)
        net::ImageLoader::shared().cancel(m_bodyView);
}

ui::ImageView *OneImageScrollView::bodyView()
{
    if (!m_bodyView) {
        m_bodyView = new ui::ImageView(bounds());
        m_bodyView->setObjectName(QStringLiteral("bodyView"));
        m_bodyView->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
        addSubview(m_bodyView);
    }
    return m_bodyView;
}

void OneImageScrollView::setImage(const ui::Image &image)
{
    // A width of zero or less is refused before the division below, and a picture already shown is
    // kept.
    if (m_hasBeenLoadImage || image.size().width() <= 0)
        return;
    m_hasBeenLoadImage = true;

    ui::ImageView *view = bodyView();
    view->setImage(image);
    const qreal pageWidth = width();
    // Example: a 1000x500 picture on a 375-point page becomes 375 wide and 187.5 high.
    const qreal fittedHeight = pageWidth * image.size().height() / image.size().width();
    view->setFrame(QRectF(0, 0, pageWidth, fittedHeight));
    // A picture shorter than the page sits in its middle.
    if (view->center().y() < height() / 2)
        view->setCenter(QPointF(width() / 2, height() / 2));
    // The content height includes the view's y offset, so a centred short picture still fits. A
    // taller one keeps y at 0 and scrolls its full height.
    setContentSize(QSizeF(view->width(), view->height() + view->y()));
    setMinimumZoomScale(1);
    setMaximumZoomScale(kMaximumZoomScale);
    view->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
}

void OneImageScrollView::loadImage(const QString &key, const ui::Image &placeHolderImage)
{
    // A page keeps its picture; and a load of the same picture already on its way goes on.
    const QUrl url = foundation::ImageAddress::url(key);
    // Only a valid address counts as the same load, so an invalid one is handed to the loader on
    // each call.
    if (m_hasBeenLoadImage || (url.isValid() && url == m_loadingUrl))
        return;
    ui::ImageView *view = bodyView();
    if (!placeHolderImage.isNull())
        view->setImage(placeHolderImage);
    // Set before the load starts, so a repeat call during the load returns early. The failure
    // callback clears it, so a later call can try again.
    m_loadingUrl = url;
    // The page fits the picture to its width and zooms it up to kMaximumZoomScale: it is decoded that wide
    // at the screen's scale, within kMaximumDecodeWidth, and its height follows.
    const qreal pageWidth = width() > 0 ? width() : ui::Window::screenSize().width();
    // Example: a 375-point page at ratio 3 asks ceil(375*2*3) = 2250 pixels. A 1000-point page at
    // ratio 3 would ask 6000 and is capped at 4096.
    const int decodeWidth =
        qMin(kMaximumDecodeWidth, qCeil(pageWidth * kMaximumZoomScale * devicePixelRatioF()));
    // On success the decoded picture goes to setImage, whose first-picture rule then wins over any
    // later result. On failure only m_loadingUrl is cleared.
    net::ImageLoader::shared().load(
        url, view, QImage(), [this](const QImage &image) { setImage(ui::Image(image)); },
        [this](const QImage &, const QUrl &) { m_loadingUrl.clear(); },
        [decodeWidth] { return QSize(decodeWidth, 1); });
}

void OneImageScrollView::setBodyToCenter()
{
    ui::ImageView *view = bodyView();
    const QSizeF size = view->frame().size();
    const qreal centerX = size.width() > width() ? size.width() / 2 : width() / 2;
    // The vertical test has one point of slack. Example: on a page 667 high, a picture 667.5 high
    // is still centred, at y -0.25.
    const qreal centerY = size.height() > height() + 1 ? size.height() / 2 : height() / 2;
    view->setFrame(QRectF(QPointF(centerX - size.width() / 2, centerY - size.height() / 2), size));
}

QWidget *OneImageScrollView::viewForZoomingInScrollView(ui::ScrollView *scrollView)
{
    Q_UNUSED(scrollView);
    return bodyView();
}

void OneImageScrollView::scrollViewDidZoom(ui::ScrollView *scrollView)
{
    Q_UNUSED(scrollView);
    // Re-centring on each zoom step keeps a picture smaller than the page in its middle during the
    // pinch.
    setBodyToCenter();
}

void OneImageScrollView::scrollViewDidEndZooming(ui::ScrollView *scrollView, QWidget *view, qreal scale)
{
    Q_UNUSED(scrollView);
    Q_UNUSED(view);
    Q_UNUSED(scale);
    setBodyToCenter();
}

bool OneImageScrollView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is the change in magnification, so 1 + value scales the current
            // zoom. Example: 0.1 zooms by 1.1.
            zoomBy(1 + gesture->value());
            // Returning true keeps the base scroll view from also handling the pinch.
            return true;
        }
    }
    return ui::ScrollView::event(event);
}

void OneImageScrollView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Without Ctrl the wheel moves a zoomed picture.
        ui::ScrollView::wheelEvent(event);
        return;
    }
    // angleDelta counts eighths of a degree, 120 per notch. One notch up zooms by 1.25, one down
    // by 0.8, and half a notch by about 1.118.
    zoomBy(std::pow(kWheelNotchZoom, event->angleDelta().y() / 120.0));
    event->accept();
}

void OneImageScrollView::zoomBy(qreal factor)
{
    // Only a positive factor is applied, because zero or a negative factor would give a zero or
    // negative scale.
    if (factor > 0)
        setZoomScale(zoomScale() * factor);
}

} // namespace velunto::kit
