#include "server/PushChannel.h"

#include "server/Database.h"
#include "server/SandboxClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

namespace velunto::sandbox {

namespace {

constexpr qsizetype kMaxMessageSize = 16 * 1024;
constexpr qsizetype kMaxTags = 50;
constexpr qsizetype kMaxTextLength = 128;

QString bounded(const QString &text)
{
    return text.left(kMaxTextLength);
}

} // namespace

PushChannel::PushChannel(Database &db, QObject *parent)
    : QObject(parent), m_db(db), m_server(new QWebSocketServer(QStringLiteral("velunto-sandbox"),
                                                               QWebSocketServer::NonSecureMode, this)),
      m_nextMessageId(SandboxClock::now() * 1000)
{
    connect(m_server, &QWebSocketServer::newConnection, this, &PushChannel::acceptConnection);
}

PushChannel::~PushChannel() = default;

bool PushChannel::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 PushChannel::port() const
{
    return m_server->serverPort();
}

void PushChannel::acceptConnection()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        if (socket->requestUrl().path() != QLatin1String("/push")) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown path"));
            socket->deleteLater();
            continue;
        }
        // A frame is read whole before its message is looked at: both are capped, and a client that sends
        // more is closed.
        socket->setMaxAllowedIncomingFrameSize(kMaxMessageSize);
        socket->setMaxAllowedIncomingMessageSize(kMaxMessageSize);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &message) { handleMessage(socket, message); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket]() {
            m_deviceTokens.remove(socket);
            socket->deleteLater();
        });
    }
}

void PushChannel::handleMessage(QWebSocket *socket, const QString &message)
{
    const auto send = [socket](const QJsonObject &frame) {
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    };
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    if (object.value("type").toString() != QLatin1String("register")) {
        send({{"type", "error"}, {"message", "unknown message"}});
        return;
    }
    const QString deviceToken = bounded(object.value("device_token").toString());
    if (deviceToken.isEmpty()) {
        send({{"type", "error"}, {"message", "device_token is required"}});
        return;
    }
    // What is stored for the token, changed by the fields the message carries.
    QSqlQuery stored = m_db.run(QStringLiteral("SELECT alias, tags FROM push_devices WHERE device_token = ?"),
                                {deviceToken});
    QString alias;
    QJsonArray tags;
    if (stored.next()) {
        alias = stored.value(0).toString();
        tags = QJsonDocument::fromJson(stored.value(1).toString().toUtf8()).array();
    }
    stored.finish();
    if (object.contains("alias"))
        alias = bounded(object.value("alias").toString());
    if (object.contains("tags")) {
        QStringList accepted;
        for (const QJsonValue &tag : object.value("tags").toArray()) {
            const QString text = bounded(tag.toString());
            if (tag.isString() && accepted.size() < kMaxTags && !accepted.contains(text))
                accepted.append(text);
        }
        tags = QJsonArray::fromStringList(accepted);
    }
    m_db.run(QStringLiteral("INSERT OR REPLACE INTO push_devices (device_token, alias, tags, updated_at)"
                            " VALUES (?, ?, ?, ?)"),
             {deviceToken, alias, QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact)),
              SandboxClock::now()});
    // A device has one connection: a newer one replaces those it left behind.
    for (auto it = m_deviceTokens.begin(); it != m_deviceTokens.end();) {
        if (it.key() != socket && it.value() == deviceToken) {
            QWebSocket *previous = it.key();
            it = m_deviceTokens.erase(it);
            previous->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("replaced"));
        } else {
            ++it;
        }
    }
    m_deviceTokens.insert(socket, deviceToken);
    send({{"type", "registered"}, {"device_token", deviceToken}, {"alias", alias}, {"tags", tags}});
}

int PushChannel::sendToAlias(const QString &alias, QJsonObject payload)
{
    if (alias.isEmpty())
        return 0;
    QSet<QString> deviceTokens;
    QSqlQuery bound =
        m_db.run(QStringLiteral("SELECT device_token FROM push_devices WHERE alias = ?"), {alias});
    while (bound.next())
        deviceTokens.insert(bound.value(0).toString());
    if (!payload.contains("_j_msgid"))
        payload.insert("_j_msgid", QString::number(++m_nextMessageId));
    const QString frame =
        QString::fromUtf8(QJsonDocument(QJsonObject{{"type", "notification"}, {"payload", payload}})
                              .toJson(QJsonDocument::Compact));
    int delivered = 0;
    for (auto it = m_deviceTokens.cbegin(); it != m_deviceTokens.cend(); ++it) {
        if (deviceTokens.contains(it.value())) {
            it.key()->sendTextMessage(frame);
            ++delivered;
        }
    }
    return delivered;
}

QJsonObject PushChannel::notificationPayload(const QString &alert, const QString &businessType,
                                             const QString &businessId, const QString &stepUrl)
{
    QJsonObject payload{{"aps", QJsonObject{{"alert", alert}, {"badge", 1}, {"sound", "default"}}}};
    if (!businessType.isEmpty())
        payload.insert("businessType", businessType);
    if (!businessId.isEmpty())
        payload.insert("businessId", businessId);
    if (!stepUrl.isEmpty())
        payload.insert("stepUrl", stepUrl);
    return payload;
}

} // namespace velunto::sandbox
