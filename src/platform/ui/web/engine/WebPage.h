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
    // Sees each console message of the page first; true keeps it from the log.
    using ConsoleListener = std::function<bool(const QString &message)>;

    WebPage(QWebEngineProfile *profile, NavigationDecision decision, QObject *parent = nullptr);

    void setConsoleListener(ConsoleListener listener) { m_consoleListener = std::move(listener); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    NavigationDecision m_decision;
    ConsoleListener m_consoleListener;
};

} // namespace velunto::ui
