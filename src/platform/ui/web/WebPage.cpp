/*
 * Hands every navigation request's address and main-frame flag to the stored decision, whose
 * answer accepts or refuses it.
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

} // namespace velunto::ui
