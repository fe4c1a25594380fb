#pragma once

#include "UrlOpener.h"

#include <QList>
#include <QSet>

namespace velunto::services {

// The opener of tests and demos: nothing reaches the desktop. openUrl applies the real opener's rule (http
// and https with a host, and a browser to hand them to) and records every address it accepted; canOpen
// answers from a settable set of installed schemes (none at first).
//
//     RecordingUrlOpener opener;
//     UrlOpener::setShared(&opener);   // and setShared(nullptr) before it goes
class RecordingUrlOpener : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
    bool canOpen(const QUrl &url) override;

    // Schemes that count as installed, compared without case.
    void setInstalledSchemes(const QStringList &schemes);
    // What openUrl answers for an address it accepted (true at first): false plays a desktop that failed.
    void setOpenSucceeds(bool succeeds) { m_openSucceeds = succeeds; }
    // Whether the desktop has a browser (true at first): without one, openUrl takes no web address,
    // records nothing and answers false.
    void setHasWebHandler(bool has) { m_hasWebHandler = has; }

    // Accepted addresses, oldest first.
    const QList<QUrl> &openedUrls() const { return m_opened; }
    void clear() { m_opened.clear(); }

private:
    QSet<QString> m_installed;
    QList<QUrl> m_opened;
    bool m_openSucceeds = true;
    bool m_hasWebHandler = true;
};

} // namespace velunto::services
