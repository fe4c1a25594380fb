/*
 * Wraps one engine content widget per view and turns its load, navigation, console and scroll
 * events into delegate calls while tracking load state. loadUrl either lets the engine load, or
 * for a stored http(s) document runs a WebDocumentFetch and hands the result over as content. In
 * that case the delegate sees the document's base address in place of the data address the engine
 * navigates to. A time-out runs from a load until the engine makes the document or the load ends.
 * The document is detected through a per-view token that a document-creation script prints to the
 * console. Only the allowed schemes may navigate; the bridge scheme is refused after the delegate
 * is asked.
 */
#include "WebView.h"

#include "WebEngine.h"
#include "WebEngineWarmUp.h"
#include "WebPageDrag.h"
#include "WebViewDelegate.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Timer.h"

#include <QUuid>
#include <QWidget>

namespace velunto::ui {

namespace {
const QByteArray kBridgeScheme = QByteArrayLiteral("myweb");

// Whether the engine takes `content` whole: it shows it through a data address of limited length.
bool fitsEngine(const QByteArray &content, const QString &mimeType)
{
    // sizeof counts the terminator, hence the -1, so "data:," counts 6. Bytes outside the
    // unreserved set count 3 as percent-escapes: mimeType "text/html" (9) with content "a b" (1 +
    // 3 + 1) gives 20.
    qsizetype length = qsizetype(sizeof("data:,")) - 1 + mimeType.size();
    for (const char byte : content) {
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        length += unreserved ? 1 : 3;
    }
    return length <= WebEngineContent::kMaxContentBytes;
}

WebEngine::Setup engineSetup()
{
    return {foundation::Paths::cachesDir() + QStringLiteral("/web"),
            foundation::Paths::dataDir() + QStringLiteral("/web"), kBridgeScheme};
}
} // namespace

WebView::WebView(QWidget *parent) : View(parent)
{
    setUp();
}

WebView::WebView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setUp();
}

WebView::~WebView()
{
    // The page goes first, and whatever it still announces on its way out is dropped.
    m_delegate = nullptr;
    delete m_content;
}

void WebView::registerSchemes() {}

void WebView::clearSharedCachesAndCookies()
{
    WebDocumentFetch::clearStore();
    // loaded() can be null, and then only the stored documents are cleared; shared() is not
    // called, so no engine is loaded here.
    if (WebEngine *engine = WebEngine::loaded())
        engine->clearCachesAndCookies();
}

void WebView::prepareEngine(QObject *context, std::function<void()> ready)
{
    WebEngineWarmUp::start(context, std::move(ready));
}

void WebView::loadEngine()
{
    WebEngine::shared(engineSetup());
}

bool WebView::isAllowedInside(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"about" || scheme == u"data";
}

void WebView::setUp()
{
    WebEngineContent::Events events;
    // These callbacks capture this; the destructor deletes m_content first, and its own destructor
    // empties them.
    events.decideNavigation = [this](const QUrl &url, bool isMainFrame) {
        return decideNavigation(url, isMainFrame);
    };
    events.loadStarted = [this](const QUrl &url) { loadStarted(url); };
    events.loadStopped = [this] { m_refusedUrl.clear(); };
    events.loadSucceeded = [this] { loadEnded(true, QString()); };
    events.loadFailed = [this](const QString &error) { loadEnded(false, error); };
    events.consoleMessage = [this](const QString &message) { return consoleMessage(message); };
    events.scrollPositionChanged = [this](const QPointF &position) { scrollPositionChanged(position); };
    m_content = WebEngine::shared(engineSetup())->createContent(this, std::move(events));
    // Parented to the view, so it lives as long as the view; it watches the content widget and the
    // widgets under it.
    new WebPageDrag(m_content->widget(), this);
    // The engine makes a document once the page's own request is answered: a script run at that moment
    // tells the view, through the console, under a word no page can know.
    m_documentToken =
        QStringLiteral("velunto-document-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_content->addDocumentScript(QStringLiteral("velunto-document-made"),
                                 QStringLiteral("console.log('%1 ' + location.href);").arg(m_documentToken));
    m_timeout = new foundation::Timer(this);
    m_timeout->setCallback([this] { timedOut(); });
    setWidgetFrame(m_content->widget(), bounds());
}

WebViewDelegate *WebView::delegate() const
{
    return m_delegate.get();
}

void WebView::setDelegate(WebViewDelegate *delegate)
{
    m_delegate = delegate;
}

void WebView::loadUrl(const QUrl &url, int timeoutMs, DocumentSource source)
{
    // The previous time-out and fetch are cancelled first, even when the new address is then
    // refused.
    m_timeout->stop();
    endDocumentFetch();
    if (!isAllowedInside(url))
        return;
    // Cleared before the engine reports anything; consoleMessage sets it again once the document
    // is made.
    m_hasDocument = false;
    m_loadPending = true;
    m_loadingUrl = url;
    if (timeoutMs > 0)
        m_timeout->start(timeoutMs);
    const QString scheme = url.scheme().toLower();
    // Stored copies are only used for http and https; Network and every other allowed scheme go
    // straight to the engine.
    if (source == DocumentSource::Network || (scheme != u"http" && scheme != u"https")) {
        m_content->load(url);
        return;
    }
    // The fetch is a child of this view, and its result reaches documentFetched with the original
    // address and time-out.
    m_documentFetch = new WebDocumentFetch(
        url,
        [this, url, timeoutMs](const WebDocumentFetch::Result &document) {
            documentFetched(url, timeoutMs, document);
        },
        this);
    m_documentFetch->start();
}

void WebView::documentFetched(const QUrl &url, int timeoutMs, const WebDocumentFetch::Result &document)
{
    // The fetch is over; the time-out restarts below only if the engine must ask for the document
    // itself.
    endDocumentFetch();
    m_timeout->stop();
    // A failed fetch is reported straight to the delegate, since the engine never began a load
    // that loadEnded could close.
    if (!document.ok) {
        m_loadPending = false;
        if (WebViewDelegate *listener = delegate())
            listener->didFailLoad(this, document.error);
        return;
    }
    if (!fitsEngine(document.content, document.mimeType)) {
        // Too large to hand over: the engine asks for it itself, in the time a load has.
        if (timeoutMs > 0)
            m_timeout->start(timeoutMs);
        m_content->load(url);
        return;
    }
    // Set after endDocumentFetch has cleared it. consoleMessage compares the made document against
    // m_loadingUrl. decideNavigation shows the delegate m_contentBaseUrl instead of the data
    // address.
    m_loadingUrl = document.baseUrl;
    m_contentBaseUrl = document.baseUrl;
    m_content->setContent(document.content, document.mimeType, document.baseUrl);
}

void WebView::endDocumentFetch()
{
    if (WebDocumentFetch *fetch = std::exchange(m_documentFetch, nullptr))
        fetch->deleteLater();
    // A new load, stop or time-out drops the handed-over address, so it is never shown for a later
    // navigation.
    m_contentBaseUrl.clear();
}

void WebView::loadHtml(const QString &html, const QUrl &baseUrl)
{
    m_timeout->stop();
    endDocumentFetch();
    // No time-out starts here, and m_hasDocument and m_loadingUrl stay as they were.
    m_loadPending = true;
    m_content->setHtml(html, baseUrl);
}

void WebView::stop()
{
    m_timeout->stop();
    endDocumentFetch();
    m_loading = false;
    m_loadPending = false;
    m_content->stop();
}

QUrl WebView::url() const
{
    return m_content->url();
}

void WebView::evaluateJavaScript(const QString &script, QObject *context, ScriptCallback callback)
{
    // The QPointer turns null when context is destroyed, so the callback is skipped for a context
    // gone before the result arrives.
    QPointer<QObject> guard(context);
    m_content->runJavaScript(script, [guard, callback = std::move(callback)](const QVariant &result) {
        if (guard && callback)
            callback(result);
    });
}

void WebView::layoutSubviews()
{
    setWidgetFrame(m_content->widget(), bounds());
}

bool WebView::decideNavigation(const QUrl &url, bool isMainFrame)
{
    const bool bridge = url.scheme().compare(QLatin1String(kBridgeScheme), Qt::CaseInsensitive) == 0;
    // A document handed over whole goes in as a data address: the delegate is asked about the address
    // it stands for.
    QUrl asked = url;
    // Only the first main-frame data navigation after a handover is asked as the base address;
    // exchange clears it, so later data navigations are asked as themselves.
    if (isMainFrame && m_contentBaseUrl.isValid() && url.scheme() == u"data")
        asked = std::exchange(m_contentBaseUrl, QUrl());
    bool allowed = false;
    if (bridge || isAllowedInside(url)) {
        WebViewDelegate *listener = delegate();
        // With no delegate, every address allowed inside, and the bridge scheme, passes this step.
        allowed = listener ? listener->shouldStartLoad(this, asked, isMainFrame) : true;
    }
    // The bridge scheme is refused even when the delegate allows it; asking the delegate is all
    // the address does.
    allowed = allowed && !bridge;
    if (!allowed)
        m_refusedUrl = url;
    return allowed;
}

void WebView::scrollPositionChanged(const QPointF &position)
{
    // A new page starts at the top: only a move away from where the page was counts.
    if (position == m_scrollPosition)
        return;
    m_scrollPosition = position;
    if (WebViewDelegate *listener = delegate())
        listener->didScroll(this);
}

void WebView::loadStarted(const QUrl &url)
{
    // The engine announces refused navigations too; they are not loads of this view.
    if (!isAllowedInside(url) || url == m_refusedUrl)
        return;
    m_loading = true;
    m_scrollPosition = QPointF();
    if (WebViewDelegate *listener = delegate())
        listener->didStartLoad(this);
}

void WebView::loadEnded(bool succeeded, const QString &error)
{
    m_timeout->stop();
    m_loading = false;
    m_loadPending = false;
    WebViewDelegate *listener = delegate();
    // The flags and timer are already reset, so a view without a delegate still ends its load.
    if (!listener)
        return;
    if (succeeded)
        listener->didFinishLoad(this);
    else
        listener->didFailLoad(this, error);
}

bool WebView::consoleMessage(const QString &message)
{
    if (!message.startsWith(m_documentToken + QLatin1Char(' ')))
        return false;
    const QUrl document(message.mid(m_documentToken.size() + 1));
    // The blank document a new view starts with is not the one asked for.
    if (document.scheme() == u"about" && m_loadingUrl.scheme() != u"about")
        return true;
    m_hasDocument = true;
    m_timeout->stop();
    return true;
}

void WebView::timedOut()
{
    // A fetch still running is dropped as well, so a time-out also ends a stored-copy load.
    endDocumentFetch();
    m_loading = false;
    m_content->stop();
    if (WebViewDelegate *listener = delegate())
        listener->didFailLoad(this, tr("The request timed out."));
}

} // namespace velunto::ui
