#include "server/PushChannel.h"

#include "server/Database.h"
#include "server/SandboxClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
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
        socket->setMaxAllowedIncomingMessageSize(kMaxMessageSize);
        m_registrations.insert(socket, Registration{});
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &message) { handleMessage(socket, message); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket]() {
            m_registrations.remove(socket);
            socket->deleteLater();
        });
    }
}

void PushChannel::handleMessage(QWebSocket *socket, const QString &message)
{
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    if (object.value("type").toString() != QLatin1String("register")) {
        socket->sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{"type", "error"}, {"message", "unknown message"}})
                                  .toJson(QJsonDocument::Compact)));
        return;
    }
    Registration registration;
    registration.deviceToken = bounded(object.value("device_token").toString());
    registration.alias = bounded(object.value("alias").toString());
    QJsonArray tags;
    for (const QJsonValue &tag : object.value("tags").toArray()) {
        if (tag.isString() && registration.tags.size() < kMaxTags &&
            !registration.tags.contains(tag.toString())) {
            registration.tags.append(bounded(tag.toString()));
            tags.append(registration.tags.last());
        }
    }
    m_registrations.insert(socket, registration);
    if (!registration.deviceToken.isEmpty()) {
        m_db.run(QStringLiteral("INSERT OR REPLACE INTO push_devices (device_token, alias, tags, updated_at)"
                                " VALUES (?, ?, ?, ?)"),
                 {registration.deviceToken, registration.alias,
                  QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact)),
                  SandboxClock::now()});
    }
    const QJsonObject acknowledgement{{"type", "registered"},
                                      {"device_token", registration.deviceToken},
                                      {"alias", registration.alias},
                                      {"tags", tags}};
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(acknowledgement).toJson(QJsonDocument::Compact)));
}

int PushChannel::sendToAlias(const QString &alias, QJsonObject payload)
{
    if (alias.isEmpty())
        return 0;
    if (!payload.contains("_j_msgid"))
        payload.insert("_j_msgid", QString::number(++m_nextMessageId));
    const QString frame =
        QString::fromUtf8(QJsonDocument(QJsonObject{{"type", "notification"}, {"payload", payload}})
                              .toJson(QJsonDocument::Compact));
    int delivered = 0;
    for (auto it = m_registrations.begin(); it != m_registrations.end(); ++it) {
        if (it->alias == alias) {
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
