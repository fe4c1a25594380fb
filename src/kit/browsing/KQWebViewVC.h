#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <QPointer>

namespace velunto::ui {
class NavigationController;
}

namespace velunto::kit {

// One web page under the screen's own bar: the title, a back button when asked for, the shared loading
// bar while the page loads and "页面加载失败" when it fails or its document takes longer than five seconds
// to arrive (a slow picture or script afterwards neither fails nor stops the page). A page shown once is
// shown from its stored document from then on, whatever its age, and asked of the network only otherwise.
// Once a page has loaded, a tap on one of its pictures navigates to "myweb:imageClick:" followed by the
// picture's address, which the web view keeps to itself.
class KQWebViewVC : public KQBaseViewContrller, public ui::WebViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kLoadTimeoutMs = 5000;

    explicit KQWebViewVC(QObject *parent = nullptr);
    ~KQWebViewVC() override;

    // Opens an http or https address in the desktop's browser or, where the desktop has none (or it fails),
    // in a new web page screen titled `title` pushed on `navigation`. True when the address opened either
    // way; any other address, or no navigation to push on, opens nothing.
    static bool openWebAddress(const QUrl &url, ui::NavigationController *navigation, const QString &title);

    // Both are set before the screen shows.
    QString nvTitleStr() const { return m_nvTitleStr; }
    void setNvTitleStr(const QString &nvTitleStr) { m_nvTitleStr = nvTitleStr; }
    QString urlStr() const { return m_urlStr; }
    void setUrlStr(const QString &urlStr) { m_urlStr = urlStr; }

    ui::WebView *webView() const { return m_webView; }

    // ui::WebViewDelegate
    bool shouldStartLoad(ui::WebView *webView, const QUrl &url) override;
    void didFinishLoad(ui::WebView *webView) override;
    void didFailLoad(ui::WebView *webView, const QString &error) override;

protected:
    void viewDidLoad() override;
    void beginDealloc() override;

private:
    // The scripts run in each page once it has loaded, in this order.
    static QStringList pageScripts();
    void addWebView();
    void stopLoadingBar();
    void showLoadFailed();

    QString m_nvTitleStr;
    QString m_urlStr;
    QPointer<ui::WebView> m_webView;
};

} // namespace velunto::kit
