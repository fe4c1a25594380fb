#pragma once

#include <QString>
#include <QUrl>

namespace velunto::ui {

class WebView;

// What a web view tells its delegate. Every method is optional. The web view holds its delegate weakly: a
// delegate that is also a QObject is forgotten when it is destroyed; any other delegate must clear itself
// from the web view before it goes.
class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() = default;

    // Asked before every navigation to an http, https, about or data address (the view's own loads, links,
    // scripts, redirects, frames): false keeps the page where it is. A "myweb:" address is also asked but
    // is never loaded, whatever the answer. Any other scheme is refused without asking.
    virtual bool shouldStartLoad(WebView *webView, const QUrl &url)
    {
        Q_UNUSED(webView);
        Q_UNUSED(url);
        return true;
    }
    // The same question, told whether the navigation is the main frame's (false for a frame inside the
    // page). The view asks this one; by default it answers as the question above.
    virtual bool shouldStartLoad(WebView *webView, const QUrl &url, bool isMainFrame)
    {
        Q_UNUSED(isMainFrame);
        return shouldStartLoad(webView, url);
    }
    virtual void didStartLoad(WebView *webView) { Q_UNUSED(webView); }
    // The page moved under the view (the user or a script scrolled it).
    virtual void didScroll(WebView *webView) { Q_UNUSED(webView); }
    virtual void didFinishLoad(WebView *webView) { Q_UNUSED(webView); }
    // The load failed or ran past its time-out. A load stopped on purpose (stop(), a refused navigation, a
    // newer load taking its place) reports nothing.
    virtual void didFailLoad(WebView *webView, const QString &error)
    {
        Q_UNUSED(webView);
        Q_UNUSED(error);
    }
};

} // namespace velunto::ui
