#pragma once

#include <QString>
#include <QUrl>

namespace velunto::services {

// Opens addresses outside the app. Screens call UrlOpener::shared(); tests install a RecordingUrlOpener
// with setShared(), so nothing reaches the desktop.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // The opener in use. Never null.
    static UrlOpener &shared();
    // Makes `opener` the shared one (nullptr restores the desktop's). The caller keeps ownership.
    static void setShared(UrlOpener *opener);

    // Hands `url` to the desktop's browser; true when it opened. Only http and https addresses with a host
    // are opened: any other one answers false and nothing happens, and so does a web address where the
    // desktop has no handler for its scheme (no browser: the app shows such an address itself).
    virtual bool openUrl(const QUrl &url);
    // True when the desktop has a handler registered for the scheme of `url` (an "installed" app). It only
    // looks the scheme up (XDG mimeapps.list and mimeinfo.cache, x-scheme-handler/<scheme>); nothing is
    // launched. A scheme that is not a valid one ([A-Za-z][A-Za-z0-9+.-]*) is never installed.
    virtual bool canOpen(const QUrl &url);

    // True for an http or https address with a host: the only ones openUrl hands on.
    static bool isWebAddress(const QUrl &url);
    // True for a text that is a valid URL scheme.
    static bool isValidScheme(const QString &scheme);
};

} // namespace velunto::services
