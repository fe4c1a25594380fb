/*
 * Shows a task's web page above a share bar. Sharing opens the share sheet with title,
 * description, link and picture, and a successful share is reported to the server; its reply text
 * is toasted before the screen is left. A mask covers the content while the page loads and while
 * the share report waits for its reply. The web view has this screen as its delegate until
 * beginDealloc or the destructor clears it, so load callbacks stop reaching the screen once it
 * goes away.
 */
#include "ShareTaskDetailVC.h"

#include "TaskReportApi.h"
#include "kit/browsing/KQWebViewVC.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/Settings.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/UrlCoding.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/web/WebView.h"

namespace velunto::tasks {

ShareTaskDetailVC::~ShareTaskDetailVC()
{
    // Clears the delegate so a late load callback does not reach this destroyed screen.
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

void ShareTaskDetailVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(taskTitle);
    addWebViews();
    addBtmBtn();
    // The share picture is loaded now so that it is at hand when the user shares; it is never shown.
    auto *holder = new ui::ImageView(view());
    holder->setObjectName(QStringLiteral("shareImageView"));
    holder->setViewHidden(true);
    m_shareImageView = holder;
    const QUrl imageUrl(foundation::UrlCoding::escapeUrl(shareImageUrl));
    // With no address nothing loads, and shareImage falls back to the app icon.
    if (!shareImageUrl.isEmpty()) {
        QPointer<ShareTaskDetailVC> self(this);
        net::ImageLoader::shared().load(imageUrl, holder, QImage(), [self, holder](const QImage &image) {
            // A null image leaves m_shareImageLoaded false, so sharing uses the fallback.
            if (!self || image.isNull())
                return;
            holder->setImage(ui::Image(image));
            self->m_shareImageLoaded = true;
        });
    }
}

void ShareTaskDetailVC::addWebViews()
{
    kit::KQScrollView *content = viewContent();
    const QRectF bounds = content->bounds();
    // The page stops kBottomBarHeight short of the bottom so that the share bar fits under it.
    m_webView = new ui::WebView(QRectF(0, 0, bounds.width(), bounds.height() - kBottomBarHeight));
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setDelegate(this);
    content->addSubview(m_webView);
    // The mask is removed by didFinishLoad or didFailLoad.
    showMaskViewtoParentView(content);
    const QUrl url(foundation::UrlCoding::escapeUrl(urlString));
    // Only web addresses load; any other fails like a page that never came.
    if (!ui::WebView::isAllowedInside(url) || url.scheme().isEmpty()) {
        // Goes through the same path as a real failure: the mask is removed and the failure toast
        // is shown.
        didFailLoad(m_webView, QString());
        return;
    }
    m_webView->loadUrl(url, kit::KQWebViewVC::kLoadTimeoutMs);
}

void ShareTaskDetailVC::addBtmBtn()
{
    kit::KQScrollView *content = viewContent();
    const qreal w = content->width();
    // The bar sits along the bottom of the content, under the web view.
    auto *bar = new ui::View(QRectF(0, content->height() - kBottomBarHeight, w, kBottomBarHeight));
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setBackgroundColor(kit::palette::paleGrey());
    ui::Button *share =
        kit::KQButton::buttonFrame(QRectF(10, 5, w - 20, 30), QStringLiteral("分享"), Qt::white,
                                   ui::Font::systemFont(16), 15, QColor(), kit::palette::brand());
    share->setObjectName(QStringLiteral("shareButton"));
    share->addTarget(this, [this](ui::Button *) { btmBtnClick(); });
    bar->addSubview(share);
    content->addSubview(bar);
    m_shareButton = share;
}

void ShareTaskDetailVC::didFinishLoad(ui::WebView *webView)
{
    Q_UNUSED(webView);
    removeMaskView();
}

void ShareTaskDetailVC::didFailLoad(ui::WebView *webView, const QString &error)
{
    Q_UNUSED(webView);
    Q_UNUSED(error);
    removeMaskView();
    kit::KQToastView::showText(QStringLiteral("页面加载失败"));
}

QImage ShareTaskDetailVC::shareImage() const
{
    if (m_shareImageLoaded && m_shareImageView)
        return m_shareImageView->image().toImage();
    // Fallback while the share picture has not loaded, or its view is gone.
    return ui::Image::named(QStringLiteral("usericon")).toImage(2);
}

void ShareTaskDetailVC::btmBtnClick()
{
    // The fallback title is kept in taskTitle for later shares too.
    if (taskTitle.isEmpty())
        taskTitle = QStringLiteral("Velunto");
    services::ShareKit &kit = services::ShareKit::shared();
    const QUrl link(foundation::UrlCoding::escapeUrl(urlString));
    kit.setTitle(taskTitle);
    kit.setSinaSsoOpenWithRedirectUrl(link);
    // App ids and keys come from settings.
    kit.setUpQQ(kit::setting(kit::config::kQqAppId), kit::setting(kit::config::kQqAppKey), link);
    kit.setUpWeChat(kit::setting(kit::config::kWechatAppId), kit::setting(kit::config::kWechatAppSecret),
                    link);
    // The sheet offers four targets.
    kit.presentSnsIconSheetView(view(), kit::setting(kit::config::kShareAppKey), taskDesc, shareImage(),
                                {QStringLiteral("qq"), QStringLiteral("qzone"), QStringLiteral("wxsession"),
                                 QStringLiteral("wxtimeline")},
                                this, [this](const services::ShareKit::Response &response) {
                                    didFinishGetUMSocialDataInViewController(response);
                                });
}

void ShareTaskDetailVC::didFinishGetUMSocialDataInViewController(const services::ShareKit::Response &response)
{
    // Only a successful share is reported, and only while netWOrk is set; anything else ends
    // silently.
    if (response.responseCode != services::ShareKit::kResponseSuccess || !netWOrk)
        return;
    // The mask covers the whole view until the reply arrives.
    showMaskViewtoParentView(view());
    TaskReportApi::reportShared(*this, stepId, [this](const TaskReportReply &reported) {
        removeMaskView();
        if (reported.value) {
            kit::KQToastView::showText(*reported.value);
            // After an accepted report the screen is left.
            pullToLastVc();
        } else {
            // A refusal shows the server's reason, or the screen's own words when it gave none; a report that
            // never got an answer did not count: the user is told, and may share again.
            kit::toastApiFailure(reported.reply);
        }
    });
}

void ShareTaskDetailVC::beginDealloc()
{
    if (!m_webView)
        return;
    // A blank page replaces the content before loading stops; the delegate is then cleared, the
    // view removed and deleted later, and m_webView set to null so the destructor skips it.
    m_webView->loadHtml(QString(), QUrl(QStringLiteral("about:blank")));
    m_webView->stop();
    m_webView->setDelegate(nullptr);
    m_webView->removeFromSuperview();
    m_webView->deleteLater();
    m_webView = nullptr;
}

} // namespace velunto::tasks
