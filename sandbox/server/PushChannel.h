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
// through which the operator sends remote-notification payloads to an alias.
class PushChannel : public QObject
{
    Q_OBJECT
public:
    PushChannel(Database &db, QObject *parent = nullptr);
    ~PushChannel() override;

    bool listen(quint16 port);
    quint16 port() const;

    // Sends {"type":"notification","payload":payload} to every connection registered with alias; answers
    // how many received it. A payload without "_j_msgid" gets a fresh one.
    int sendToAlias(const QString &alias, QJsonObject payload);

    // A payload of the usual form: aps with alert, badge 1 and the default sound, plus the business keys.
    static QJsonObject notificationPayload(const QString &alert, const QString &businessType,
                                           const QString &businessId, const QString &stepUrl);

private:
    struct Registration
    {
        QString deviceToken;
        QString alias;
        QStringList tags;
    };

    void acceptConnection();
    void handleMessage(QWebSocket *socket, const QString &message);

    Database &m_db;
    QWebSocketServer *m_server;
    QHash<QWebSocket *, Registration> m_registrations;
    qint64 m_nextMessageId;
};

} // namespace velunto::sandbox
