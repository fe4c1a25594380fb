#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>

namespace velunto::tasks {

// What the step actions ask of the desktop: opening an address, asking whether an app's address scheme has
// a handler, saving a picture to the photo album. Tests replace the functions.
class StepServices
{
public:
    // Whether the address was handed to the desktop (http and https with a host only).
    using OpenUrl = std::function<bool(const QUrl &url)>;
    // Whether something on the desktop would open the address; never launches anything.
    using CanOpen = std::function<bool(const QUrl &url)>;
    // Saves the picture; empty on success, else the error's domain text.
    using SaveToAlbum = std::function<QString(const QImage &image)>;

    static StepServices &shared();
    // Back to the desktop's own.
    void reset();

    OpenUrl openUrl;
    CanOpen canOpen;
    SaveToAlbum saveToAlbum;

    static constexpr const char *kAlbumErrorDomain = "VeluntoPhotoAlbumErrorDomain";
    // Writes `image` as PNG into `folder` under a generated name; empty on success, else the error domain.
    static QString savePicture(const QImage &image, const QString &folder);
    // <Pictures>/Velunto
    static QString albumFolder();

private:
    StepServices();
};

} // namespace velunto::tasks
