#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

namespace velunto::services {

// The photo album: pictures saved by the app go into <Pictures>/Velunto/ as PNG files under generated
// names ("velunto_<yyyyMMdd_HHmmss>_<8 hex>.png"; never a name from outside).
class PhotoAlbum
{
public:
    // The text of a failure, shown as the error's domain.
    static const QString kErrorDomain; // "VeluntoPhotoAlbumErrorDomain"

    struct Result
    {
        bool ok = false;
        QString path;        // the file written, when ok
        QString errorDomain; // kErrorDomain, when not ok
    };
    using Completion = std::function<void(const Result &)>;

    // The album's folder; setFolder("") returns to <Pictures>/Velunto (tests point it elsewhere).
    static QString folder();
    static void setFolder(const QString &path);

    // Encodes and writes `image` off the main thread, then runs `completion` on the main thread, always
    // after this call returned, unless `context` is gone by then. A null picture or a failed write is a
    // failure.
    static void saveImage(const QImage &image, QObject *context, Completion completion);
};

} // namespace velunto::services
