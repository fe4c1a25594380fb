/*
 * Puts remote pictures into ImageViews through the shared net::ImageLoader, with each load keyed
 * by the view, so a new call first cancels the view's earlier load. The loader gets a callback
 * that sets the picture into the view, an optional completion turned from QImage into Image, and a
 * function that works out the decode size only when the loader asks for it.
 */
#include "ImageViewLoading.h"

#include "platform/net/ImageLoader.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ImageView.h"

namespace velunto::ui {

void ImageViewLoading::setImageWithUrl(ImageView *view, const QUrl &url, const Image &placeholder,
                                       Completion completion)
{
    net::ImageLoader &loader = net::ImageLoader::shared();
    loader.cancel(view);
    if (!placeholder.isNull())
        view->setImage(placeholder);
    net::ImageLoader::Completion done;
    if (completion) {
        // A null QImage becomes a default Image, so the completion sees a failed load as a null
        // image.
        done = [completion = std::move(completion)](const QImage &image, const QUrl &loaded) {
            completion(image.isNull() ? Image() : Image(image), loaded);
        };
    }
    loader.load(
        url, view, QImage(), [view](const QImage &image) { view->setImage(Image(image)); }, std::move(done),
        [view] { return decodeBox(view); });
}

void ImageViewLoading::cancel(ImageView *view)
{
    net::ImageLoader::shared().cancel(view);
}

QSize ImageViewLoading::decodeBox(const ImageView *view)
{
    QSizeF points = view->bounds().size();
    if (points.isEmpty())
        points = Window::screenSize();
    return (points * view->devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

} // namespace velunto::ui
