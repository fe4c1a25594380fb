/*
 * Saves pictures as PNG files. saveImage() picks the name on the calling thread, runs the encoding
 * and the write on a pool thread, and hands the result back through a watcher owned by the
 * caller's context. The folder is a settable override, or else the Pictures location.
 */
#include "PhotoAlbum.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/ProcessReset.h"

#include <QDir>
#include <QFutureWatcher>
#include <QLocale>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace velunto::services {

namespace {

QString g_folder;

const foundation::ProcessReset::Entry kPhotoAlbumFolderReset(foundation::ProcessReset::Stage::Platform,
                                                             [] { g_folder.clear(); });

PhotoAlbum::Result write(const QImage &image, const QString &folder, const QString &name)
{
    PhotoAlbum::Result result;
    result.errorDomain = PhotoAlbum::kErrorDomain;
    if (image.isNull() || !QDir().mkpath(folder))
        return result;
    const QString path = QDir(folder).filePath(name);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // encode leaves no partial PNG behind.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return result;
    return {true, path, QString()};
}

} // namespace

const QString PhotoAlbum::kErrorDomain = QStringLiteral("VeluntoPhotoAlbumErrorDomain");

QString PhotoAlbum::folder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
        .filePath(QStringLiteral("Velunto"));
}

void PhotoAlbum::setFolder(const QString &path)
{
    g_folder = path;
}

void PhotoAlbum::saveImage(const QImage &image, QObject *context, Completion completion)
{
    const QString name = QStringLiteral("velunto_%1_%2.png")
                             .arg(QLocale::c().toString(foundation::Clock::current().currentDateTime(),
                                                        QStringLiteral("yyyyMMdd_HHmmss")))
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    // The watcher is parented to `context`, so it is deleted with the context, and then the
    // completion never runs.
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, watcher,
                     [watcher, completion = std::move(completion)] {
                         watcher->deleteLater();
                         if (completion)
                             completion(watcher->result());
                     });
    // folder() is read here on the calling thread, not inside the worker.
    watcher->setFuture(QtConcurrent::run(write, image, folder(), name));
}

} // namespace velunto::services
