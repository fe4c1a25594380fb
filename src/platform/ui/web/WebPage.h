#pragma once

#include <QWebEnginePage>
#include <functional>

namespace velunto::ui {

// The page of a WebView: hands every navigation to a decision function (the view's scheme rules and its
// delegate's veto).
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using NavigationDecision = std::function<bool(const QUrl &url, bool isMainFrame)>;

    WebPage(QWebEngineProfile *profile, NavigationDecision decision, QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    NavigationDecision m_decision;
};

} // namespace velunto::ui
