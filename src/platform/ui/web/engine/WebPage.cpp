/*
 * Hands the engine page's two hooks to the functions the page holds: the navigation decision set
 * at construction and the optional console listener.
 */
#include "WebPage.h"

namespace velunto::ui {

WebPage::WebPage(QWebEngineProfile *profile, NavigationDecision decision, QObject *parent)
    : QWebEnginePage(profile, parent), m_decision(std::move(decision))
{
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    return m_decision(url, isMainFrame);
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                       int lineNumber, const QString &sourceID)
{
    // A listener that returns true swallows the message; with no listener, or on false, the
    // engine's default handling runs.
    if (m_consoleListener && m_consoleListener(message))
        return;
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

} // namespace velunto::ui
