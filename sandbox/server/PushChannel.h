#pragma once

#include "server/PushLimits.h"
#include "server/PushRegistry.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

class QSslConfiguration;
class QWebSocket;
class QWebSocketServer;

namespace velunto::sandbox {

class Database;
class TokenStore;

// The push channel: a WebSocket at /push (ws, and wss on a port of its own) where the app registers its
// device token, alias and tags, and through which the operator sends remote-notification payloads to an
// alias. Binding an alias takes that user's access token on every connection; a device bound to a user is
// bound again (to another alias, or to none) only with that user's token. As with a push service, a device's
// binding is kept in the database (PushRegistry) and outlasts the connection, and a notice that finds none of
// its alias's devices connected waits for one a while. Connections are capped, pinged when silent and closed
// when they stay silent (PushLimits).
class PushChannel : public QObject
{
    Q_OBJECT
public:
    PushChannel(Database &db, TokenStore &tokens, PushLimits limits = {}, QObject *parent = nullptr);
    ~PushChannel() override;

    bool listen(quint16 port);
    // The same channel over TLS.
    bool listenSecure(quint16 port, const QSslConfiguration &configuration);
    quint16 port() const;
    quint16 securePort() const;

    // Sends {"type":"notification","payload":payload} to every open connection signed in with alias;
    // answers how many received it. When none did, a user's alias keeps the notice for its next connection.
    // A payload without "_j_msgid" gets a fresh one.
    int sendToAlias(const QString &alias, QJsonObject payload);

    // A payload of the usual form: aps with alert, badge 1 and the default sound, plus the business keys.
    static QJsonObject notificationPayload(const QString &alert, const QString &businessType,
                                           const QString &businessId, const QString &stepUrl);

private:
    struct Connection
    {
        qint64 serial = 0;
        qint64 lastHeardMs = 0;
        bool pinged = false;
        QString deviceToken; // empty until it has registered
        QString alias;       // empty unless signed in
        QJsonArray tags;
    };

    QWebSocketServer *makeServer(bool secure);
    void acceptConnection(QWebSocketServer *server);
    bool makeRoom();
    void heard(QWebSocket *socket);
    void handleMessage(QWebSocket *socket, const QString &message);
    void registerDevice(QWebSocket *socket, const QJsonObject &message);
    void replaceOlderConnections(QWebSocket *socket, const Connection &connection);
    void sweepIdle();
    // The alias of the token's user; an empty one without a token, nothing for a token that is not valid.
    std::optional<QString> aliasOfToken(const QString &accessToken);

    PushLimits m_limits;
    PushRegistry m_registry;
    TokenStore &m_tokens;
    QWebSocketServer *m_server;
    QWebSocketServer *m_secureServer = nullptr;
    QHash<QWebSocket *, Connection> m_connections;
    qint64 m_nextSerial = 0;
    QElapsedTimer m_uptime;
    QTimer m_idleSweep;
    qint64 m_nextMessageId;
};

} // namespace velunto::sandbox
