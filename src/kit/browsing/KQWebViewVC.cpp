#include "KQWebViewVC.h"

#include "kit/widgets/HeaderRereshView.h"
#include "kit/widgets/KQToastView.h"
#include "platform/foundation/UrlCoding.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/web/WebView.h"

namespace velunto::kit {

namespace {

const char *const kTextSizeScript =
    "document.getElementsByTagName('body')[0].style.webkitTextSizeAdjust= '95%'";

// Makes a tap on any picture of the page navigate to the bridge address of that picture.
const char *const kGetImagesDefinition = R"(function getImages() {
    var images = document.getElementsByTagName('img');
    for (var i = 0; i < images.length; i++) {
        images[i].onclick = function () {
            document.location = 'myweb:imageClick:' + this.src;
        };
    }
    return images.length;
})";

const char *const kGetImagesCall = "getImages()";

} // namespace

KQWebViewVC::KQWebViewVC(QObject *parent) : KQBaseViewContrller(parent) {}

KQWebViewVC::~KQWebViewVC()
{
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

bool KQWebViewVC::openWebAddress(const QUrl &url, ui::NavigationController *navigation, const QString &title)
{
    if (!services::UrlOpener::isWebAddress(url))
        return false;
    if (services::UrlOpener::shared().openUrl(url))
        return true;
    if (!navigation)
        return false;
    auto *page = new KQWebViewVC;
    page->setNvTitleStr(title);
    page->setUrlStr(url.toString(QUrl::FullyEncoded));
    page->setIsSHowBack(true);
    navigation->pushViewController(page, true);
    return true;
}

QStringList KQWebViewVC::pageScripts()
{
    return {QString::fromUtf8(kTextSizeScript), QString::fromUtf8(kGetImagesDefinition),
            QString::fromUtf8(kGetImagesCall)};
}

void KQWebViewVC::viewDidLoad()
{
    KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(m_nvTitleStr);
    addWebView();
}

void KQWebViewVC::addWebView()
{
    KQScrollView *content = viewContent();
    m_webView = new ui::WebView(content->bounds());
    m_webView->setObjectName(QStringLiteral("webView"));
    content->addSubview(m_webView);
    m_webView->setDelegate(this);

    const QUrl url(foundation::UrlCoding::escapeUrl(m_urlStr));
    HeaderRereshView::share()->showInView(content);
    // The web view loads web addresses only; any other address fails like a page that never came.
    if (!ui::WebView::isAllowedInside(url)) {
        showLoadFailed();
        return;
    }
    // A page shown once is shown from its stored copy from then on, whatever its age.
    m_webView->loadUrl(url, kLoadTimeoutMs, ui::WebView::DocumentSource::StoredElseNetwork);
}

bool KQWebViewVC::shouldStartLoad(ui::WebView *webView, const QUrl &url)
{
    Q_UNUSED(webView);
    Q_UNUSED(url);
    return true;
}

void KQWebViewVC::didFinishLoad(ui::WebView *webView)
{
    stopLoadingBar();
    for (const QString &script : pageScripts())
        webView->evaluateJavaScript(script, this);
}

void KQWebViewVC::didFailLoad(ui::WebView *webView, const QString &error)
{
    Q_UNUSED(webView);
    Q_UNUSED(error);
    showLoadFailed();
}

void KQWebViewVC::showLoadFailed()
{
    stopLoadingBar();
    KQToastView::showText(QStringLiteral("页面加载失败"));
}

void KQWebViewVC::stopLoadingBar()
{
    // The bar may have moved on to another screen meanwhile; it is only stopped here.
    HeaderRereshView::share()->stopIfInView(view());
}

void KQWebViewVC::beginDealloc()
{
    if (!m_webView)
        return;
    m_webView->stop();
    m_webView->setDelegate(nullptr);
    m_webView->removeFromSuperview();
    m_webView = nullptr;
}

} // namespace velunto::kit
