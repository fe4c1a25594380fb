/*
 * Reports device details. The identifier is read from a file in the data folder; when that file is
 * absent or holds no UUID, a new UUID is made and written there atomically.
 */
#include "DeviceInfo.h"

#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace velunto::services {

QString DeviceInfo::idfa()
{
    const QString path = QDir(foundation::Paths::dataDir()).filePath(QStringLiteral("AdvertisingIdentifier"));
    QFile stored(path);
    if (stored.open(QIODevice::ReadOnly)) {
        // Only the first 64 bytes are read, and anything that does not parse as a UUID counts as
        // absent.
        const QUuid uuid = QUuid::fromString(QString::fromLatin1(stored.read(64)).trimmed());
        if (!uuid.isNull())
            return uuid.toString(QUuid::WithoutBraces).toUpper();
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(made.toLatin1() + '\n');
        file.commit();
    }
    return made;
}

QString DeviceInfo::model()
{
    return QStringLiteral("Desktop");
}

} // namespace velunto::services
