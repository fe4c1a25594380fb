/*
 * Warms up the web engine in three steps, each nested in the idle callback of the one before: load
 * the module, start the engine, then load a blank page into an unshown WebView that reports back
 * to this object. The object's parent is context, so it goes away with it. finish calls ready on
 * success or failure alike, then schedules its own deletion, and the destructor deletes the page.
 */
#include "WebEngineWarmUp.h"

#include "WebEngine.h"
#include "WebView.h"
#include "platform/ui/containers/Application.h"

namespace velunto::ui {

void WebEngineWarmUp::start(QObject *context, std::function<void()> ready)
{
    // No pointer is kept: context owns the object as its parent, and the object deletes itself in
    // finish.
    new WebEngineWarmUp(context, std::move(ready));
}

WebEngineWarmUp::WebEngineWarmUp(QObject *context, std::function<void()> ready)
    : QObject(context), m_ready(std::move(ready))
{
    Application::whenIdle(this, [this] {
        WebView::loadEngine();
        Application::whenIdle(this, [this] {
            WebEngine::loaded()->start();
            Application::whenIdle(this, [this] { loadBlankPage(); });
        });
    });
}

WebEngineWarmUp::~WebEngineWarmUp()
{
    delete m_page;
}

void WebEngineWarmUp::loadBlankPage()
{
    // The page has no parent, so only this object's destructor deletes it.
    m_page = new WebView(QRectF(0, 0, 320, 480));
    m_page->setDelegate(this);
    m_page->loadHtml(QStringLiteral("<html><body></body></html>"), QUrl(QStringLiteral("about:blank")));
}

void WebEngineWarmUp::didFinishLoad(WebView *webView)
{
    Q_UNUSED(webView);
    finish();
}

void WebEngineWarmUp::didFailLoad(WebView *webView, const QString &error)
{
    Q_UNUSED(webView);
    Q_UNUSED(error);
    finish();
}

void WebEngineWarmUp::finish()
{
    if (m_ready)
        m_ready();
    deleteLater();
}

} // namespace velunto::ui
