#pragma once

#include "PictureKey.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <functional>

namespace velunto::kit {

// Turns a picked picture into upload bytes: fitted into a box at scale 1 keeping its aspect ratio (a
// smaller picture is enlarged), optionally cut to its centred square, then PNG bytes, or JPEG at the best
// quality when the picture has no PNG form. Decode outside pictures with foundation::PictureReader (EXIF
// orientation, allocation limit) before they come here.
class PicturePrep
{
public:
    struct Result
    {
        bool ok = false;
        QImage image; // the fitted (and cut) picture
        QByteArray bytes;
        PictureKey::Encoding encoding = PictureKey::Encoding::Png;
    };
    using Completion = std::function<void(const Result &)>;

    // The size `picture` takes in `box`: the box's height when the box is relatively wider than the
    // picture, else its width; the other side keeps the ratio (rounded, at least 1).
    static QSize fittedSize(const QSize &picture, const QSize &box);

    // Does the work on the calling thread.
    static Result prepare(const QImage &picture, const QSize &box, bool squareCrop = false);
    // Does the work on the thread pool and runs `completion` on the main thread, always after this call
    // returned, unless `context` is gone by then.
    static void prepareAsync(const QImage &picture, const QSize &box, QObject *context, Completion completion,
                             bool squareCrop = false);
};

} // namespace velunto::kit
