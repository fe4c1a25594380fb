/*
 * Picks the data folder from a process-wide override, else VELUNTO_DATA_DIR, else the platform's
 * app-data location. Every folder it returns is created before it is handed back, so cachesDir
 * follows whichever choice is current.
 */
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

namespace velunto::foundation {

namespace {

QString &chosenDataDir()
{
    static QString path;
    return path;
}

QString createdPath(const QString &path)
{
    Paths::makePrivatePath(path);
    return path;
}

} // namespace

bool Paths::makePrivatePath(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir().absoluteFilePath(path));
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    // At a root the parent path equals the path itself, which ends the recursion.
    if (parent != clean && !makePrivatePath(parent))
        return false;
    // A folder made meanwhile by someone else still counts as success, through the isDir check.
    return ::mkdir(QFile::encodeName(clean).constData(), 0700) == 0 || QFileInfo(clean).isDir();
}

QString Paths::dataDir()
{
    if (!chosenDataDir().isEmpty())
        return createdPath(chosenDataDir());
    const QString fromEnvironment = qEnvironmentVariable("VELUNTO_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return createdPath(QDir::cleanPath(fromEnvironment));
    return createdPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString Paths::cachesDir()
{
    return createdPath(dataDir() + QStringLiteral("/Caches"));
}

void Paths::setDataDir(const QString &path)
{
    chosenDataDir() = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

} // namespace velunto::foundation
