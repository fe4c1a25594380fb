#pragma once

#include <QString>
#include <QUrl>

namespace velunto::services {

// The social share kit: the app key, the credentials of its two channel families and the hand-off of URLs
// that come back from them. Secrets given here are kept in memory only and never logged.
class ShareKit
{
public:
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

    // True for a URL that one of the channels sends back into the app (schemes beginning "wx", "tencent"
    // or "QQ"); every other URL is not the kit's and is refused.
    bool handleOpenUrl(const QUrl &url) const;

private:
    QString m_appKey;
    ChannelCredentials m_qq;
    ChannelCredentials m_weChat;
};

} // namespace velunto::services
