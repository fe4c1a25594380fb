/*
 * Stands in for the desktop opener in tests: openUrl records accepted web addresses and answers
 * the set result, and canOpen checks a lower-cased set of installed schemes.
 */
#include "RecordingUrlOpener.h"

namespace velunto::services {

bool RecordingUrlOpener::openUrl(const QUrl &url)
{
    if (!isWebAddress(url) || !m_hasWebHandler)
        return false;
    m_opened << url;
    return m_openSucceeds;
}

bool RecordingUrlOpener::canOpen(const QUrl &url)
{
    // Both sides are lower-cased, so "HTTPS" matches an installed "https"; an invalid scheme never
    // counts, even if it was set as installed.
    return isValidScheme(url.scheme()) && m_installed.contains(url.scheme().toLower());
}

void RecordingUrlOpener::setInstalledSchemes(const QStringList &schemes)
{
    m_installed.clear();
    for (const QString &scheme : schemes)
        m_installed.insert(scheme.toLower());
}

} // namespace velunto::services
