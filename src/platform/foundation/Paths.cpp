#include "Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace velunto::foundation {

namespace {

QString &chosenDataDir()
{
    static QString path;
    return path;
}

QString createdPath(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

} // namespace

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
