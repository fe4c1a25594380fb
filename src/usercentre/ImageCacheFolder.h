#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace velunto::usercentre {

// The image loader's disk cache as files: <data dir>/Caches/images.
class ImageCacheFolder
{
public:
    static QString path();
    // Bytes of the regular files now under the folder; links are neither counted nor followed.
    static qint64 byteSize();
    // "%dB", "%.2fKB" or "%.2fM" of a byte count.
    static QString sizeText(qint64 bytes);
    // Cancels every picture load, empties the memory cache and the disk cache (through the cache), then
    // deletes the other files inside the folder (a link is removed as a link, never followed) off the main
    // thread, keeping the folders; `done` runs on the main thread afterwards unless `context` is gone.
    static void clear(QObject *context, std::function<void()> done);
};

} // namespace velunto::usercentre
