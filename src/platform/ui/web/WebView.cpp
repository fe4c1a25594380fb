#include "WebView.h"

#include "WebBridgeSchemeHandler.h"
#include "WebPage.h"
#include "WebViewDelegate.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Timer.h"

#include <QCoreApplication>
#include <QUuid>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

namespace velunto::ui {

namespace {
const QByteArray kBridgeScheme = QByteArrayLiteral("myweb");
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
    m_page->disconnect(this);
    m_delegate = nullptr;
    delete m_view;
}

void WebView::registerSchemes()
{
    QWebEngineUrlScheme bridge(kBridgeScheme);
    bridge.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    bridge.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(bridge);
}

QWebEngineProfile *WebView::sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QStringLiteral("velunto"), QCoreApplication::instance());
        profile->setCachePath(foundation::Paths::cachesDir() + QStringLiteral("/web"));
        profile->setPersistentStoragePath(foundation::Paths::dataDir() + QStringLiteral("/web"));
        profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        profile->installUrlSchemeHandler(kBridgeScheme, new WebBridgeSchemeHandler(profile));
        QWebEngineSettings *settings = profile->settings();
        // Never hand an address of another scheme to the desktop.
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        // A failed load leaves the page as it was instead of showing the engine's error page.
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    }
    return profile;
}

void WebView::clearSharedCachesAndCookies()
{
    QWebEngineProfile *profile = sharedProfile();
    profile->clearHttpCache();
    profile->cookieStore()->deleteAllCookies();
}

bool WebView::isAllowedInside(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"about" || scheme == u"data";
}

void WebView::setUp()
{
    m_view = new QWebEngineView(this);
    m_page = new WebPage(
        sharedProfile(),
        [this](const QUrl &url, bool isMainFrame) { return decideNavigation(url, isMainFrame); }, m_view);
    m_view->setPage(m_page);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebView::loadingChanged);
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this, &WebView::scrollPositionChanged);
    // The engine makes a document once the page's own request is answered: a script run at that moment
    // tells the view, through the console, under a word no page can know.
    m_documentToken =
        QStringLiteral("velunto-document-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QWebEngineScript documentMade;
    documentMade.setName(QStringLiteral("velunto-document-made"));
    documentMade.setInjectionPoint(QWebEngineScript::DocumentCreation);
    documentMade.setWorldId(QWebEngineScript::ApplicationWorld);
    documentMade.setRunsOnSubFrames(false);
    documentMade.setSourceCode(QStringLiteral("console.log('%1 ' + location.href);").arg(m_documentToken));
    m_page->scripts().insert(documentMade);
    m_page->setConsoleListener([this](const QString &message) { return consoleMessage(message); });
    m_timeout = new foundation::Timer(this);
    m_timeout->setCallback([this] { timedOut(); });
    setWidgetFrame(m_view, bounds());
}

WebViewDelegate *WebView::delegate() const
{
    return m_delegate.get();
}

void WebView::setDelegate(WebViewDelegate *delegate)
{
    m_delegate = delegate;
}

void WebView::loadUrl(const QUrl &url, int timeoutMs)
{
    m_timeout->stop();
    if (!isAllowedInside(url))
        return;
    m_hasDocument = false;
    m_loadingUrl = url;
    if (timeoutMs > 0)
        m_timeout->start(timeoutMs);
    m_page->load(url);
}

void WebView::loadHtml(const QString &html, const QUrl &baseUrl)
{
    m_timeout->stop();
    m_page->setHtml(html, baseUrl);
}

void WebView::stop()
{
    m_timeout->stop();
    m_loading = false;
    m_page->triggerAction(QWebEnginePage::Stop);
}

QUrl WebView::url() const
{
    return m_page->url();
}

void WebView::evaluateJavaScript(const QString &script, QObject *context, ScriptCallback callback)
{
    QPointer<QObject> guard(context);
    m_page->runJavaScript(script, [guard, callback = std::move(callback)](const QVariant &result) {
        if (guard && callback)
            callback(result);
    });
}

void WebView::layoutSubviews()
{
    setWidgetFrame(m_view, bounds());
}

bool WebView::decideNavigation(const QUrl &url, bool isMainFrame)
{
    const bool bridge = url.scheme().compare(QLatin1String(kBridgeScheme), Qt::CaseInsensitive) == 0;
    bool allowed = false;
    if (bridge || isAllowedInside(url)) {
        WebViewDelegate *listener = delegate();
        allowed = listener ? listener->shouldStartLoad(this, url, isMainFrame) : true;
    }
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

void WebView::loadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // The engine announces refused navigations too; they are not loads of this view.
        if (!isAllowedInside(info.url()) || info.url() == m_refusedUrl)
            return;
        m_loading = true;
        m_scrollPosition = QPointF();
        if (WebViewDelegate *listener = delegate())
            listener->didStartLoad(this);
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_refusedUrl.clear();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_timeout->stop();
        m_loading = false;
        if (WebViewDelegate *listener = delegate())
            listener->didFinishLoad(this);
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_timeout->stop();
        m_loading = false;
        if (WebViewDelegate *listener = delegate())
            listener->didFailLoad(this, info.errorString());
        return;
    }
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
    m_loading = false;
    m_page->triggerAction(QWebEnginePage::Stop);
    if (WebViewDelegate *listener = delegate())
        listener->didFailLoad(this, tr("The request timed out."));
}

} // namespace velunto::ui
