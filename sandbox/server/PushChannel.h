#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

class QWebSocket;
class QWebSocketServer;

namespace velunto::sandbox {

class Database;

// The push channel: a WebSocket at /push where the app registers its device token, alias and tags, and
// through which the operator sends remote-notification payloads to an alias. As with a push service, the
// binding of a device token to its alias and tags lives in the database (table push_devices), not in the
// connection: it outlasts a reconnect, an app restart and a sandbox restart. A registration changes the
// fields it carries and keeps the stored value of those it leaves out.
class PushChannel : public QObject
{
    Q_OBJECT
public:
    PushChannel(Database &db, QObject *parent = nullptr);
    ~PushChannel() override;

    bool listen(quint16 port);
    quint16 port() const;

    // Sends {"type":"notification","payload":payload} to every open connection whose device token is bound
    // to alias; answers how many received it. A payload without "_j_msgid" gets a fresh one.
    int sendToAlias(const QString &alias, QJsonObject payload);

    // A payload of the usual form: aps with alert, badge 1 and the default sound, plus the business keys.
    static QJsonObject notificationPayload(const QString &alert, const QString &businessType,
                                           const QString &businessId, const QString &stepUrl);

private:
    void acceptConnection();
    void handleMessage(QWebSocket *socket, const QString &message);

    Database &m_db;
    QWebSocketServer *m_server;
    // The device token each open connection registered (empty until it has).
    QHash<QWebSocket *, QString> m_deviceTokens;
    qint64 m_nextMessageId;
};

} // namespace velunto::sandbox
