/*
 * Chooses which opener screens use and decides which addresses leave the app. A process-wide
 * pointer can replace the built-in desktop opener, which looks a scheme up in the XDG handler
 * tables (mimeapps.list files first, then mimeinfo.cache) and passes web addresses to
 * QDesktopServices only when that lookup finds a handler.
 */
#include "UrlOpener.h"
#include "platform/foundation/ProcessReset.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace velunto::services {

namespace {

// Not owned; null means shared() answers the built-in desktop opener.
UrlOpener *g_shared = nullptr;

// The desktop's opener again.
const foundation::ProcessReset::Entry kUrlOpenerReset(foundation::ProcessReset::Stage::Platform,
                                                      [] { g_shared = nullptr; });

// True when one of the `sections` of the desktop file `path` maps `mimeType` to at least one handler.
bool listsHandler(const QString &path, const QStringList &sections, const QString &mimeType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Holds the whole header line, brackets included, so it is compared against "[Default
    // Applications]" as written; lines before any header have an empty section.
    QString section;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            section = line;
            continue;
        }
        if (!sections.contains(section))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without a key; "x-scheme-handler/https=browser.desktop;" matches the type
        // "x-scheme-handler/https" and gives one handler, while "x-scheme-handler/https=;" gives
        // none and the scan goes on.
        if (equals <= 0 || line.left(equals).trimmed().compare(mimeType, Qt::CaseInsensitive) != 0)
            continue;
        const QStringList handlers = line.mid(equals + 1).split(u';', Qt::SkipEmptyParts);
        for (const QString &handler : handlers) {
            if (!handler.trimmed().isEmpty())
                return true;
        }
    }
    return false;
}

} // namespace

UrlOpener &UrlOpener::shared()
{
    static UrlOpener desktop;
    // A replacement set through setShared takes precedence until it is set back to nullptr.
    return g_shared ? *g_shared : desktop;
}

void UrlOpener::setShared(UrlOpener *opener)
{
    g_shared = opener;
}

bool UrlOpener::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool UrlOpener::isValidScheme(const QString &scheme)
{
    // Built once and shared by every call.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    return valid.match(scheme).hasMatch();
}

bool UrlOpener::openUrl(const QUrl &url)
{
    // Both tests must pass: a web address whose scheme has no registered handler is refused before
    // the desktop is asked.
    if (!isWebAddress(url) || !canOpen(url))
        return false;
    return QDesktopServices::openUrl(url);
}

bool UrlOpener::canOpen(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (!isValidScheme(scheme))
        return false;
    // "MyApp" looks up "x-scheme-handler/myapp", so the lookup ignores case in the scheme.
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    const QStringList associations{QStringLiteral("[Default Applications]"),
                                   QStringLiteral("[Added Associations]")};
    // Config locations come before application locations, and the first file that lists a handler
    // settles the answer.
    QStringList lists;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        lists << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    for (const QString &path : std::as_const(lists)) {
        if (listsHandler(path, associations, mimeType))
            return true;
    }
    // Only when no mimeapps.list names a handler is the generated cache of each applications
    // folder consulted.
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        if (listsHandler(QDir(dir).filePath(QStringLiteral("mimeinfo.cache")),
                         {QStringLiteral("[MIME Cache]")}, mimeType))
            return true;
    }
    return false;
}

} // namespace velunto::services
