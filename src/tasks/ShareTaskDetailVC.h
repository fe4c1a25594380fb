#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <QPointer>

namespace velunto::ui {
class ImageView;
class WebView;
} // namespace velunto::ui

namespace velunto::tasks {

// Sharing a task's step: the page to share in a web view and "分享" under it. The share sheet hands title,
// text, picture and link to a channel; a share that was made is reported to the server when
// the step is not handed in yet (`netWOrk`), and an accepted report takes the screen back.
class ShareTaskDetailVC : public kit::KQBaseViewContrller, public ui::WebViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kBottomBarHeight = 40;

    using kit::KQBaseViewContrller::KQBaseViewContrller;
    ~ShareTaskDetailVC() override;

    // The page to share (shown here, sent as the share's link).
    QString urlString;
    QString stepId;
    // The share's title, also the bar's title.
    QString taskTitle;
    QString taskDesc;
    // The address of the share picture, loaded in advance.
    QString shareImageUrl;
    // Whether a finished share is reported (the step is not handed in yet).
    bool netWOrk = false;

    ui::WebView *webView() const { return m_webView; }
    ui::Button *shareButton() const { return m_shareButton; }
    // The picture the next share carries: the loaded share picture, else "usericon".
    QImage shareImage() const;

    void btmBtnClick();
    // The share kit's answer.
    void didFinishGetUMSocialDataInViewController(const services::ShareKit::Response &response);

    // ui::WebViewDelegate
    void didFinishLoad(ui::WebView *webView) override;
    void didFailLoad(ui::WebView *webView, const QString &error) override;

protected:
    void viewDidLoad() override;
    void beginDealloc() override;

private:
    void addWebViews();
    void addBtmBtn();

    QPointer<ui::WebView> m_webView;
    QPointer<ui::ImageView> m_shareImageView;
    QPointer<ui::Button> m_shareButton;
    bool m_shareImageLoaded = false;
};

} // namespace velunto::tasks
