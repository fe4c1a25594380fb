#pragma once

#include "platform/ui/views/Image.h"

#include <QSize>
#include <QUrl>
#include <functional>

namespace velunto::ui {

class ImageView;

// Remote pictures into image views, through the shared image loader (memory and disk caches). A new load
// into a view replaces the view's previous one; a destroyed view gets nothing. A picture larger than the
// view is decoded at the size the view shows it (decodeBox), not at its own.
class ImageViewLoading
{
public:
    // Runs when the load ends: the picture, or a null image when it could not be loaded.
    using Completion = std::function<void(const Image &image, const QUrl &url)>;

    // Shows `placeholder` at once (when not null) and the picture at `url` when it arrives; a failed load
    // leaves the placeholder.
    static void setImageWithUrl(ImageView *view, const QUrl &url, const Image &placeholder = Image(),
                                Completion completion = {});
    static void cancel(ImageView *view);

    // The size in pixels at which `view` shows a picture: its size in points, or the screen's while it has
    // none yet, at the device pixel ratio of its screen.
    static QSize decodeBox(const ImageView *view);
};

} // namespace velunto::ui
