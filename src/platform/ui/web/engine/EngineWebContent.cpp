/*
 * Implements WebEngineContent on a QWebEngineView with its own WebPage, forwarding engine events
 * to the matching callbacks in m_events when those callbacks are set. Navigation decisions and
 * console messages go through the page. Loading states arrive through loadingChanged and are split
 * by status. Document scripts are added to the page's script collection.
 */
#include "EngineWebContent.h"

#include "WebPage.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace velunto::ui {

EngineWebContent::EngineWebContent(QWebEngineProfile *profile, QWidget *parent, Events events)
    : QWebEngineView(parent), m_events(std::move(events))
{
    m_page = new WebPage(
        profile,
        [this](const QUrl &url, bool isMainFrame) {
            // Without a decideNavigation callback, every navigation is refused.
            return m_events.decideNavigation ? m_events.decideNavigation(url, isMainFrame) : false;
        },
        this);
    m_page->setConsoleListener([this](const QString &message) {
        // Without a consoleMessage callback, every message is left to the engine.
        return m_events.consoleMessage ? m_events.consoleMessage(message) : false;
    });
    setPage(m_page);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &EngineWebContent::loadingChanged);
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this, [this](const QPointF &position) {
        if (m_events.scrollPositionChanged)
            m_events.scrollPositionChanged(position);
    });
}

EngineWebContent::~EngineWebContent()
{
    // Whatever the page still announces on its way out is dropped.
    m_page->disconnect(this);
    m_events = {};
}

void EngineWebContent::addDocumentScript(const QString &name, const QString &source)
{
    QWebEngineScript script;
    script.setName(name);
    // DocumentCreation runs the script as soon as the document exists, before the page's own
    // scripts. It runs in the main frame only, and in the application's world, apart from the
    // page's scripts.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    m_page->scripts().insert(script);
}

void EngineWebContent::load(const QUrl &url)
{
    m_page->load(url);
}

void EngineWebContent::setHtml(const QString &html, const QUrl &baseUrl)
{
    m_page->setHtml(html, baseUrl);
}

void EngineWebContent::setContent(const QByteArray &content, const QString &mimeType, const QUrl &baseUrl)
{
    m_page->setContent(content, mimeType, baseUrl);
}

void EngineWebContent::stop()
{
    // Goes through the page's Stop action rather than a direct call.
    m_page->triggerAction(QWebEnginePage::Stop);
}

QUrl EngineWebContent::url() const
{
    return m_page->url();
}

void EngineWebContent::runJavaScript(const QString &script, ScriptResult result)
{
    m_page->runJavaScript(script, std::move(result));
}

void EngineWebContent::loadingChanged(const QWebEngineLoadingInfo &info)
{
    // A status whose callback is not set is dropped without effect.
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        if (m_events.loadStarted)
            m_events.loadStarted(info.url());
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        if (m_events.loadStopped)
            m_events.loadStopped();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (m_events.loadSucceeded)
            m_events.loadSucceeded();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (m_events.loadFailed)
            m_events.loadFailed(info.errorString());
        return;
    }
}

} // namespace velunto::ui
