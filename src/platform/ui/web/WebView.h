#pragma once

#include "WebDocumentFetch.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <functional>

namespace velunto::foundation {
class Timer;
}

namespace velunto::ui {

class WebEngineContent;
class WebViewDelegate;

// A view showing a web page. Inside the view only http, https, about and data addresses load. "myweb:"
// addresses (the pages' way of signalling the app) go to the delegate's veto and are never loaded; every
// other scheme (file, ftp, tel, app links...) is refused without reaching the veto and is never handed to
// another program. Certificates are always verified. All web views share one profile: its HTTP cache
// lives in <caches dir>/web, its cookies and storage in <data dir>/web. The web engine is loaded when the
// first web view is made: the app starts and shows every other screen without it.
class WebView : public View
{
    Q_OBJECT
public:
    using ScriptCallback = std::function<void(const QVariant &result)>;

    // Where a load takes its document from.
    enum class DocumentSource {
        // The web engine asks the network as HTTP caching allows.
        Network,
        // A stored copy of the address, whatever its age, when there is one; else the network, whose answer
        // is stored for next time (WebDocumentFetch). The page's pictures, scripts and links load as usual.
        StoredElseNetwork,
    };

    explicit WebView(QWidget *parent = nullptr);
    explicit WebView(const QRectF &frame, QWidget *parent = nullptr);
    ~WebView() override;

    // Nothing to do any more: the engine registers the "myweb" scheme itself when the first web view loads
    // it. Kept for callers that registered it before the application object was made.
    static void registerSchemes();
    // The memory warning: forgets the stored documents, empties the shared HTTP cache and deletes every
    // cookie (the engine has nothing to do while no web view has been made).
    static void clearSharedCachesAndCookies();
    // http, https, about and data.
    static bool isAllowedInside(const QUrl &url);
    // Loads the web engine and starts it ahead of the first web view, each step once the event loop is idle,
    // so that input is answered between them; then calls `ready` (unless `context` is gone). A web view
    // made before then waits for what is left.
    static void prepareEngine(QObject *context, std::function<void()> ready = {});
    // Loads the web engine's module, as the first web view does.
    static void loadEngine();

    WebViewDelegate *delegate() const;
    void setDelegate(WebViewDelegate *delegate);

    // Loads `url` (an address of another scheme loads nothing). With `timeoutMs` > 0, a load whose document
    // has not arrived by then (on the app's clock) is stopped and reported as failed; once the document is
    // there, its pictures, scripts and frames take the time they take. A document too large to hand to the
    // engine whole (WebEngineContent::kMaxContentBytes) is asked for by the engine itself.
    void loadUrl(const QUrl &url, int timeoutMs = 0, DocumentSource source = DocumentSource::Network);
    // True once the document of the current load has arrived (the engine made its document).
    bool hasDocument() const { return m_hasDocument; }
    // Shows `html` as if it came from `baseUrl` (links and pictures resolve against it).
    void loadHtml(const QString &html, const QUrl &baseUrl);
    void stop();
    bool isLoading() const { return m_loading; }
    // True from loadUrl or loadHtml until that load has ended or was stopped (isLoading holds only once
    // the engine has begun it).
    bool isLoadPending() const { return m_loadPending; }
    QUrl url() const;
    // Where the page is scrolled to (its top left corner in the page), as last reported by the engine.
    QPointF scrollPosition() const { return m_scrollPosition; }

    // Runs `script` in the page. The result comes later, to `callback`, unless `context` has been destroyed
    // by then. Scripts run in the page's own world, so functions they define are visible to the page.
    void evaluateJavaScript(const QString &script, QObject *context, ScriptCallback callback = {});

protected:
    void layoutSubviews() override;

private:
    void setUp();
    void documentFetched(const QUrl &url, int timeoutMs, const WebDocumentFetch::Result &document);
    void endDocumentFetch();
    bool decideNavigation(const QUrl &url, bool isMainFrame);
    void loadStarted(const QUrl &url);
    void loadEnded(bool succeeded, const QString &error);
    void scrollPositionChanged(const QPointF &position);
    void timedOut();
    bool consoleMessage(const QString &message);

    WebEngineContent *m_content = nullptr;
    WebDocumentFetch *m_documentFetch = nullptr;
    // The address a handed-over document shows as, until the engine has begun to show it.
    QUrl m_contentBaseUrl;
    foundation::Timer *m_timeout = nullptr;
    WeakDelegate<WebViewDelegate> m_delegate;
    QUrl m_refusedUrl;
    bool m_loading = false;
    bool m_loadPending = false;
    bool m_hasDocument = false;
    // What the script run as each main-frame document is made says, followed by the document's address.
    QString m_documentToken;
    QUrl m_loadingUrl;
    QPointF m_scrollPosition;
};

} // namespace velunto::ui
