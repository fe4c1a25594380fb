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

// Deletes the entries of `dir`, descending into real folders only.
void removeInside(const QString &dir)
{
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isDir()) {
            QFile::remove(entry.absoluteFilePath());
            continue;
        }
        removeInside(entry.absoluteFilePath());
        QDir().rmdir(entry.absoluteFilePath());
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
    net::ImageLoader::shared().cancelAllAndClearMemory();
    const QString folder = path();
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([folder, guard, done = std::move(done)]() {
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
            removeInside(folder);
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
