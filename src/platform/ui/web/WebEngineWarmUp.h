#pragma once

#include "WebViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace velunto::ui {

class WebView;

// Starts the web engine ahead of the first web view, one step each time the event loop is idle so that
// input is answered between them: the engine's module, its browser side (the profile), then a blank page
// in a view never shown (the first page process, the first view's widgets). Tells `ready` once that page
// has loaded, unless `context` is gone by then.
class WebEngineWarmUp : public QObject, public WebViewDelegate
{
    Q_OBJECT
public:
    static void start(QObject *context, std::function<void()> ready);
    ~WebEngineWarmUp() override;

    void didFinishLoad(WebView *webView) override;
    void didFailLoad(WebView *webView, const QString &error) override;

private:
    WebEngineWarmUp(QObject *context, std::function<void()> ready);
    void loadBlankPage();
    void finish();

    std::function<void()> m_ready;
    WebView *m_page = nullptr;
};

} // namespace velunto::ui
