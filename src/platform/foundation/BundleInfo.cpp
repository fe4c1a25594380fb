/*
 * Reports the application version, falling back to the build-time VELUNTO_VERSION when none is set
 * at run time; both accessors return the same string.
 */
#include "BundleInfo.h"

#include <QCoreApplication>

namespace velunto::foundation {

QString BundleInfo::version()
{
    const QString applicationVersion = QCoreApplication::applicationVersion();
    return applicationVersion.isEmpty() ? QStringLiteral(VELUNTO_VERSION) : applicationVersion;
}

QString BundleInfo::shortVersion()
{
    return version();
}

} // namespace velunto::foundation
