#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

namespace velunto::ui {
class ActionSheet;
}

namespace velunto::services {

// The social share kit: the app key, the credentials of its two channel families, the share sheet and the
// hand-off of URLs that come back from them. Secrets given here are kept in memory only and never logged.
//
// This machine has no share channels: the sheet is an in-window sheet of the channels asked for, in their
// order ("qq" QQ, "qzone" QQ空间, "wxsession" 微信, "wxtimeline" 朋友圈) and "取消". Choosing a channel
// copies the title, the text and the link to the clipboard and answers kResponseSuccess; "取消" (or a tap
// beside the sheet) answers kResponseCancel.
class ShareKit
{
public:
    static constexpr int kResponseSuccess = 200;
    static constexpr int kResponseCancel = 5010;

    struct Response
    {
        int responseCode = kResponseCancel;
        QString channel; // the channel chosen, empty when cancelled
    };
    using Completion = std::function<void(const Response &)>;

    // What the last sheet offered.
    struct Content
    {
        QString title;
        QString text;
        QImage image;
        QUrl link;
        QStringList channels;
    };

    struct ChannelCredentials
    {
        QString appId;
        QString appKey; // the channel's app key or app secret
        QUrl link;
    };

    static ShareKit &shared();

    void setAppKey(const QString &appKey) { m_appKey = appKey; }
    QString appKey() const { return m_appKey; }

    void setUpQQ(const QString &appId, const QString &appKey, const QUrl &link)
    {
        m_qq = {appId, appKey, link};
    }
    ChannelCredentials qq() const { return m_qq; }
    void setUpWeChat(const QString &appId, const QString &appSecret, const QUrl &link)
    {
        m_weChat = {appId, appSecret, link};
    }
    ChannelCredentials weChat() const { return m_weChat; }

    // The title of the item shared next.
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    // Single sign-on of the microblog channel: accepted and ignored (the sheet offers no such channel).
    void setSinaSsoOpenWithRedirectUrl(const QUrl &redirectUrl) { Q_UNUSED(redirectUrl); }

    // Shows the share sheet over the window of `presenter` with `text`, `image` and the link of the
    // channels' set-up; `completion` runs once, on the main thread, unless `context` is gone by then.
    // Unknown channel names are left out.
    ui::ActionSheet *presentSnsIconSheetView(QWidget *presenter, const QString &appKey, const QString &text,
                                             const QImage &image, const QStringList &channels,
                                             QObject *context, Completion completion);
    Content lastContent() const { return m_lastContent; }
    // The sheet's name of a channel ("QQ" for "qq"...), empty for an unknown one.
    static QString channelTitle(const QString &channel);

    // True for a URL that one of the channels sends back into the app (schemes beginning "wx", "tencent"
    // or "QQ"); every other URL is not the kit's and is refused.
    bool handleOpenUrl(const QUrl &url) const;

private:
    QString m_appKey;
    QString m_title;
    Content m_lastContent;
    ChannelCredentials m_qq;
    ChannelCredentials m_weChat;
};

} // namespace velunto::services
