#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QWebSocket;

namespace velunto::foundation {
class Timer;
}

namespace velunto::services {

// The remote-notification client. It keeps a WebSocket connection to the push channel (ws, or wss trusting
// the app's CA file), registers this installation there (device token, alias, tags, and the signed-in
// user's access token, without which the channel binds no alias) on every connect and every change,
// reconnects after a short delay that grows to a few seconds on the app's Clock, and delivers each
// notification payload the channel sends. The alias and tags are kept in the data folder, so an app started
// again registers the ones it had; the access token comes from the app's own store each time.
//
// Wire format (JSON text messages):
//   out: {"type":"register","device_token":"<hex>","alias":"...","tags":[...],"access_token":"..."}
//        with "previous_access_token" too when the device moves from the user it was bound to to another;
//   in:  {"type":"registered",...} acknowledges a registration; {"type":"error","message":...} refuses one;
//        {"type":"notification","payload":{...}} carries a notification.
class PushClient : public QObject
{
    Q_OBJECT
public:
    using NotificationHandler = std::function<void(const QVariantMap &payload)>;
    using TagsCallback = std::function<void(const QStringList &registeredTags)>;

    using AccessTokenSource = std::function<QString()>;

    // A retry waits between three quarters of its delay and the whole of it, so that clients cut off together
    // do not all come back at once; the delay doubles from the first to the cap.
    static constexpr int kFirstRetryDelayMs = 1000;
    static constexpr int kMaxRetryDelayMs = 4000;
    // The largest notice frame or message read; a larger one closes the connection (and it is retried).
    static constexpr quint64 kMaxMessageBytes = 1024 * 1024;

    explicit PushClient(QObject *parent = nullptr);
    ~PushClient() override;

    // The client of the app, made on first use.
    static PushClient &shared();

    // Picks up the stored alias and tags, connects to the channel at `pushUrl` (ws or wss) and stays
    // connected.
    void setUp(const QUrl &pushUrl);
    // Ends the connection and tries no more until the next setUp(); the shared client does so when the
    // application is about to quit.
    void closeConnection();
    // Disconnects and forgets everything held in memory (the stored files stay), as a fresh start does.
    void reset();

    // 64 hexadecimal digits, made once per installation and kept in the data folder.
    QString deviceToken();

    void setAlias(const QString &alias);
    QString alias() const { return m_alias; }
    // Registers `tags` (with the current alias); `callback`, if any, runs when the channel acknowledges.
    void setTags(const QStringList &tags, TagsCallback callback = {});
    QStringList tags() const { return m_tags; }
    // Registers `tags` and `alias` together in one registration; `callback` as for setTags.
    void setTagsWithAlias(const QStringList &tags, const QString &alias, TagsCallback callback = {});

    // Where each registration takes the signed-in user's access token from (none: registrations carry none).
    void setAccessTokenSource(AccessTokenSource source) { m_accessTokenSource = std::move(source); }

    // Where each payload from the channel goes (besides notificationReceived).
    void setNotificationHandler(NotificationHandler handler) { m_handler = std::move(handler); }

    // The app hands over a notification it has received and handled. The client keeps the last one; it
    // does not deliver it again.
    void handleRemoteNotification(const QVariantMap &payload) { m_lastHandledNotification = payload; }
    QVariantMap lastHandledNotification() const { return m_lastHandledNotification; }

    bool isConnected() const { return m_connected; }
    // True once the channel has acknowledged this connection's registration (until it closes).
    bool isRegistered() const { return m_registered; }

signals:
    void notificationReceived(const QVariantMap &payload);

private:
    QWebSocket *socket();
    void connectToChannel();
    void onConnected();
    void scheduleRetry();
    int nextRetryDelayMs();
    void onMessage(const QString &message);
    void sendRegistration();
    void loadRegistration();
    void saveRegistration();

    QWebSocket *m_socket = nullptr;
    foundation::Timer *m_retryTimer;
    QUrl m_pushUrl;
    QString m_deviceToken;
    QString m_alias;
    QStringList m_tags;
    QList<TagsCallback> m_tagsCallbacks;
    NotificationHandler m_handler;
    AccessTokenSource m_accessTokenSource;
    // The alias the channel last acknowledged, and the token that bound it: what hands the device on to
    // the next user who signs in, once the first one's token is gone from the app's store.
    QString m_boundAlias;
    QString m_boundToken;
    QString m_lastSentToken;
    QVariantMap m_lastHandledNotification;
    bool m_connected = false;
    bool m_registered = false;
    int m_retryDelayMs = kFirstRetryDelayMs;
};

} // namespace velunto::services
