/*
 * Keeps one process-wide set of desktop actions as replaceable functions. The constructor and
 * reset install the defaults, so a test can swap any function and call reset to restore them.
 * Pictures are written as PNG under a time-stamped random name through an atomic save file.
 */
#include "StepServices.h"

#include "platform/foundation/Clock.h"

#include <QDesktopServices>
#include <QDir>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

namespace velunto::tasks {

StepServices &StepServices::shared()
{
    static StepServices services;
    return services;
}

StepServices::StepServices()
{
    reset();
}

void StepServices::reset()
{
    openUrl = [](const QUrl &url) {
        const QString scheme = url.scheme().toLower();
        // Only web addresses with a host reach the desktop; "mailto:" or "file:" addresses return
        // false without opening anything.
        if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty())
            return false;
        return QDesktopServices::openUrl(url);
    };
    // No desktop handler is asked for yet: every app counts as not installed.
    canOpen = [](const QUrl &) { return false; };
    saveToAlbum = [](const QImage &image) { return savePicture(image, albumFolder()); };
}

QString StepServices::albumFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
        .filePath(QStringLiteral("Velunto"));
}

QString StepServices::savePicture(const QImage &image, const QString &folder)
{
    const QString domain = QString::fromLatin1(kAlbumErrorDomain);
    if (image.isNull() || !QDir().mkpath(folder))
        return domain;
    // The name never comes from the picture's address.
    const QString name =
        QStringLiteral("velunto_%1_%2.png")
            .arg(foundation::Clock::current().currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")))
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QSaveFile file(QDir(folder).filePath(name));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // encode leaves no partial picture.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return domain;
    return {};
}

} // namespace velunto::tasks
