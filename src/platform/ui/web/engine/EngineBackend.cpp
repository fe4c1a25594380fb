#include "EngineBackend.h"

#include "EngineWebContent.h"
#include "WebBridgeSchemeHandler.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

namespace velunto::ui {

EngineBackend::EngineBackend(const Setup &setup) : m_setup(setup)
{
    // Pages are drawn by the engine's software compositor into the view's widget. Drawn through GL, the view
    // would be a texture the window composes: the first view shown would make the window trade its native
    // window for a GL one, black until its first GL frame.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Pages of one site share one renderer process: a page of a site already shown (the sandbox's step
    // pages, one task after another) starts without waiting for a new process.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--process-per-site")) {
        flags += flags.isEmpty() ? "--process-per-site" : " --process-per-site";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    // Schemes must be known before the engine's first profile starts it.
    QWebEngineUrlScheme bridge(m_setup.bridgeScheme);
    bridge.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    bridge.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(bridge);
}

QWebEngineProfile *EngineBackend::profile()
{
    if (!m_profile) {
        m_profile = new QWebEngineProfile(QStringLiteral("velunto"), QCoreApplication::instance());
        m_profile->setCachePath(m_setup.cachePath);
        m_profile->setPersistentStoragePath(m_setup.storagePath);
        m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        m_profile->installUrlSchemeHandler(m_setup.bridgeScheme, new WebBridgeSchemeHandler(m_profile));
        QWebEngineSettings *settings = m_profile->settings();
        // Never hand an address of another scheme to the desktop.
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        // A failed load leaves the page as it was instead of showing the engine's error page.
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    }
    return m_profile;
}

WebEngineContent *EngineBackend::createContent(QWidget *parent, WebEngineContent::Events events)
{
    return new EngineWebContent(profile(), parent, std::move(events));
}

void EngineBackend::start()
{
    profile();
}

void EngineBackend::clearCachesAndCookies()
{
    profile()->clearHttpCache();
    profile()->cookieStore()->deleteAllCookies();
}

} // namespace velunto::ui

extern "C" Q_DECL_EXPORT velunto::ui::WebEngine *
velunto_web_engine(const velunto::ui::WebEngine::Setup &setup)
{
    static velunto::ui::EngineBackend engine(setup);
    return &engine;
}
