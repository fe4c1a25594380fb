#include "ImageCacheFolder.h"

#include "platform/foundation/Paths.h"
#include "platform/net/ImageLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace velunto::usercentre {

namespace {

// What the disk cache keeps its downloads in while they arrive.
const QString kPreparedFolder = QStringLiteral("prepared");

// Deletes the files and links under `dir`, descending into real folders only. The folders stay: the disk
// cache made them and writes into them without making them again, and its downloads under way stay too.
void removeFilesInside(const QString &dir, bool top)
{
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
        else if (!(top && entry.fileName() == kPreparedFolder))
            removeFilesInside(entry.absoluteFilePath(), false);
    }
}

} // namespace

QString ImageCacheFolder::path()
{
    return foundation::Paths::cachesDir() + QStringLiteral("/images");
}

qint64 ImageCacheFolder::byteSize()
{
    qint64 total = 0;
    QDirIterator it(path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink() && info.isFile())
            total += info.size();
    }
    return total;
}

QString ImageCacheFolder::sizeText(qint64 bytes)
{
    if (bytes <= 1023)
        return QStringLiteral("%1B").arg(bytes);
    if (bytes < 1048576)
        return QString::asprintf("%.2fKB", double(bytes) / 1024.0);
    return QString::asprintf("%.2fM", double(bytes) / 1048576.0);
}

void ImageCacheFolder::clear(QObject *context, std::function<void()> done)
{
    net::ImageLoader &loader = net::ImageLoader::shared();
    loader.cancelAllAndClearMemory();
    // The cache forgets its pictures itself, so that it goes on keeping the next ones; what else lies in
    // the folder goes afterwards.
    loader.clearDisk();
    const QString folder = path();
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([folder, guard, done = std::move(done)]() {
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
            removeFilesInside(folder, true);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done]() {
                if (guard && done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

} // namespace velunto::usercentre
