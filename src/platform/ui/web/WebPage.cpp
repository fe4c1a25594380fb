#include "WebPage.h"

namespace velunto::ui {

WebPage::WebPage(QWebEngineProfile *profile, NavigationDecision decision, QObject *parent)
    : QWebEnginePage(profile, parent), m_decision(std::move(decision))
{
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    Q_UNUSED(isMainFrame);
    return m_decision(url);
}

} // namespace velunto::ui
