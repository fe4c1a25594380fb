/*
 * Runs the local WebSocket push endpoint: clients connect on /push, register a device token with
 * optional tags, alias and access token, and receive notifications sent to their alias. Live
 * sockets are kept in m_connections with a serial, a last-heard time and their registration, while
 * m_registry holds the device-to-alias bindings and the frames kept for an alias that has no live
 * connection, which registerDevice hands over once that alias registers. A timer pings sockets
 * silent for half the idle timeout and aborts them at the full timeout, and at the connection cap
 * the oldest socket without an alias makes room for a new one.
 */
#include "server/PushChannel.h"

#include "server/SandboxClock.h"
#include "server/TokenStore.h"

#include <QJsonDocument>
#include <QSslConfiguration>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

namespace velunto::sandbox {

namespace {

// Cap on both an incoming frame and an incoming message: 16 KiB.
constexpr qsizetype kPushMaxMessageSize = 16 * 1024;
constexpr qsizetype kPushDeviceTokenLength = 64;
constexpr qsizetype kPushMaxTags = 20;
constexpr qsizetype kPushMaxTagLength = 64;
constexpr qsizetype kPushMaxAliasLength = 64;
// Floor on the sweep interval, so a very small idle timeout does not run the timer in a tight
// loop.
constexpr int kPushMinSweepMs = 20;

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool isPushDeviceToken(const QString &text)
{
    // Exactly 64 characters of 0-9 and a-f; upper-case hex digits fail.
    return text.size() == kPushDeviceTokenLength && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

// The tags of a registration: at most kPushMaxTags distinct texts of 1 to kPushMaxTagLength characters.
std::optional<QJsonArray> acceptedTags(const QJsonValue &value)
{
    // The count is checked before duplicates are dropped, so 21 copies of one tag still fail.
    if (!value.isArray() || value.toArray().size() > kPushMaxTags)
        return std::nullopt;
    QJsonArray accepted;
    for (const QJsonValue &tag : value.toArray()) {
        const QString text = tag.toString();
        if (!tag.isString() || text.isEmpty() || text.size() > kPushMaxTagLength)
            return std::nullopt;
        // Duplicates collapse onto their first occurrence, and the order is kept.
        if (!accepted.contains(text))
            accepted.append(text);
    }
    return accepted;
}

} // namespace

// Message ids start at SandboxClock::now() times 1000 and count up by one for each notification
// that has none.
PushChannel::PushChannel(Database &db, TokenStore &tokens, PushLimits limits, QObject *parent)
    : QObject(parent), m_limits(limits), m_registry(db, m_limits), m_tokens(tokens),
      m_server(makeServer(false)), m_nextMessageId(SandboxClock::now() * 1000)
{
    m_uptime.start();
    // Sweeps every eighth of the idle timeout, at least 20 ms: an idle timeout of 60000 ms gives
    // 7500 ms, so a silent socket is pinged and dropped at most one interval after its due time.
    m_idleSweep.setInterval(std::max(kPushMinSweepMs, m_limits.idleTimeoutMs / 8));
    connect(&m_idleSweep, &QTimer::timeout, this, &PushChannel::sweepIdle);
    m_idleSweep.start();
}

PushChannel::~PushChannel()
{
    // The sockets' handlers use the table: they go before it does.
    for (QWebSocket *socket : m_connections.keys())
        socket->disconnect(this);
}

// Both servers are parented to this, share the handshake timeout and report to acceptConnection
// with themselves as the argument, so the right pending queue is drained.
QWebSocketServer *PushChannel::makeServer(bool secure)
{
    auto *server =
        new QWebSocketServer(QStringLiteral("velunto-sandbox"),
                             secure ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode, this);
    server->setHandshakeTimeout(m_limits.handshakeTimeoutMs);
    connect(server, &QWebSocketServer::newConnection, this, [this, server] { acceptConnection(server); });
    return server;
}

bool PushChannel::listen(quint16 port)
{
    // Listens on the loopback interface only.
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool PushChannel::listenSecure(quint16 port, const QSslConfiguration &configuration)
{
    // The secure server is made on first use; a later call reuses it with the new configuration.
    if (!m_secureServer)
        m_secureServer = makeServer(true);
    m_secureServer->setSslConfiguration(configuration);
    return m_secureServer->listen(QHostAddress::LocalHost, port);
}

quint16 PushChannel::port() const
{
    return m_server->serverPort();
}

quint16 PushChannel::securePort() const
{
    // 0 while no secure server has been made.
    return m_secureServer ? m_secureServer->serverPort() : 0;
}

void PushChannel::acceptConnection(QWebSocketServer *server)
{
    // Drains every pending connection of the server that signalled.
    while (QWebSocket *socket = server->nextPendingConnection()) {
        socket->setParent(this);
        const bool knownPath = socket->requestUrl().path() == QLatin1String("/push");
        // The path is checked before makeRoom, so a connection to a wrong path never evicts
        // another.
        if (!knownPath || !makeRoom()) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          knownPath ? QStringLiteral("too many connections")
                                    : QStringLiteral("unknown path"));
            socket->deleteLater();
            continue;
        }
        // A frame is read whole before its message is looked at: both are capped, and a client that sends
        // more is closed.
        socket->setMaxAllowedIncomingFrameSize(kPushMaxMessageSize);
        socket->setMaxAllowedIncomingMessageSize(kPushMaxMessageSize);
        // The serial grows by one per accepted socket and orders sockets for eviction; the uptime
        // now starts its idle count.
        m_connections.insert(socket, Connection{++m_nextSerial, m_uptime.elapsed()});
        // Any text, binary frame or pong counts as activity and clears the ping flag, but only
        // text is parsed.
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &message) {
            heard(socket);
            handleMessage(socket, message);
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] { heard(socket); });
        connect(socket, &QWebSocket::pong, this, [this, socket] { heard(socket); });
        // A socket that closes on its own leaves the table here; sockets the channel drops itself
        // are disconnected from this first, so this handler does not run for them.
        connect(socket, &QWebSocket::disconnected, this, [this, socket]() {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

// At the cap, the oldest connection that has not signed in makes way; false when every one has.
bool PushChannel::makeRoom()
{
    // Below the cap nothing is evicted.
    if (m_connections.size() < m_limits.maxConnections)
        return true;
    QWebSocket *oldest = nullptr;
    qint64 oldestSerial = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        // Only sockets with an empty alias qualify, and the lowest serial is the oldest.
        if (it->alias.isEmpty() && (!oldest || it->serial < oldestSerial)) {
            oldest = it.key();
            oldestSerial = it->serial;
        }
    }
    if (!oldest)
        return false;
    m_connections.remove(oldest);
    // Disconnecting before abort keeps its handlers, including the disconnected one, from running
    // into this.
    oldest->disconnect(this);
    oldest->abort();
    oldest->deleteLater();
    return true;
}

void PushChannel::heard(QWebSocket *socket)
{
    const auto found = m_connections.find(socket);
    // A socket already dropped from the table is ignored.
    if (found == m_connections.end())
        return;
    found->lastHeardMs = m_uptime.elapsed();
    found->pinged = false;
}

void PushChannel::sweepIdle()
{
    const qint64 now = m_uptime.elapsed();
    QList<QWebSocket *> silent;
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        const qint64 quietMs = now - it->lastHeardMs;
        if (quietMs >= m_limits.idleTimeoutMs) {
            silent.append(it.key());
        } else if (quietMs >= m_limits.idleTimeoutMs / 2 && !it->pinged) {
            it->pinged = true;
            it.key()->ping();
        }
    }
    // Sockets are removed after the loop, so the hash is not changed while it is walked.
    for (QWebSocket *socket : silent) {
        m_connections.remove(socket);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void PushChannel::handleMessage(QWebSocket *socket, const QString &message)
{
    // Text that is not a JSON object gives an empty object and so the same unknown-message error.
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    if (object.value("type").toString() != QLatin1String("register")) {
        socket->sendTextMessage(compactJson({{"type", "error"}, {"message", "unknown message"}}));
        return;
    }
    registerDevice(socket, object);
}

std::optional<QString> PushChannel::aliasOfToken(const QString &accessToken)
{
    // Three outcomes: an empty token gives an empty alias, meaning no user; a known token gives
    // its user's alias from the registry; an unknown token gives nullopt.
    if (accessToken.isEmpty())
        return QString();
    const std::optional<qint64> user = m_tokens.userForAccessToken(accessToken);
    if (!user)
        return std::nullopt;
    return m_registry.aliasOfUser(*user);
}

void PushChannel::registerDevice(QWebSocket *socket, const QJsonObject &message)
{
    const auto refuse = [socket](const QString &reason) {
        socket->sendTextMessage(compactJson({{"type", "error"}, {"message", reason}}));
    };
    const auto found = m_connections.find(socket);
    // A socket no longer in the table is ignored.
    if (found == m_connections.end())
        return;
    Connection &connection = *found;
    const QString deviceToken = message.value("device_token").toString();
    if (!isPushDeviceToken(deviceToken))
        return refuse(QStringLiteral("device_token must be 64 lower-case hexadecimal digits"));
    // Once a connection has a device token, it may only register that same token again.
    if (!connection.deviceToken.isEmpty() && connection.deviceToken != deviceToken)
        return refuse(QStringLiteral("a connection registers one device"));
    // tags stays nullopt when the field is absent, which below means keeping earlier tags; a
    // present but invalid value is refused.
    std::optional<QJsonArray> tags;
    if (message.contains("tags") && !(tags = acceptedTags(message.value("tags"))))
        return refuse(QStringLiteral("tags must be at most 20 texts of 1 to 64 characters"));
    // An empty access_token passes as no user; only a non-empty unknown one is refused.
    const std::optional<QString> userAlias = aliasOfToken(message.value("access_token").toString());
    if (!userAlias)
        return refuse(QStringLiteral("access_token is not valid"));
    // The user the device is bound to may hand it on: the app sends that user's token along when another
    // user signs in on it.
    const QString previousAlias =
        aliasOfToken(message.value("previous_access_token").toString()).value_or(QString());
    // A missing or invalid previous token gives an empty alias, which matches no stored binding of
    // a user.
    const std::optional<PushRegistry::Binding> stored = m_registry.binding(deviceToken);

    QString alias;
    if (message.contains("alias")) {
        alias = message.value("alias").toString();
        // An explicit alias must be empty or the token's own user's alias; the binding check below
        // runs for an empty alias too, so only the bound user, or a message carrying that user's
        // previous token, can rebind or unbind the device.
        if (alias.size() > kPushMaxAliasLength || (!alias.isEmpty() && alias != *userAlias))
            return refuse(QStringLiteral("binding an alias needs its user's access_token"));
        if (stored && stored->alias != *userAlias && stored->alias != previousAlias)
            return refuse(QStringLiteral("the device is bound to another user"));
    } else if (stored && stored->alias == *userAlias) {
        // A registration that leaves the alias out keeps the stored one, for its user alone.
        alias = stored->alias;
    }

    QJsonArray registeredTags;
    if (!alias.isEmpty()) {
        // Tags are the message's own, else the stored ones when the binding is for this alias,
        // else those this connection had.
        registeredTags = tags ? *tags : stored && stored->alias == alias ? stored->tags : connection.tags;
        m_registry.bind(deviceToken, alias, registeredTags);
    } else {
        // An explicit empty alias drops a stored binding; leaving alias out of the message does
        // not.
        if (message.contains("alias") && stored)
            m_registry.unbind(deviceToken);
        registeredTags = tags ? *tags : connection.tags;
    }
    connection.deviceToken = deviceToken;
    connection.alias = alias;
    connection.tags = registeredTags;
    // Older connections of the device are dropped before the reply goes out.
    replaceOlderConnections(socket, connection);
    socket->sendTextMessage(compactJson(
        {{"type", "registered"}, {"device_token", deviceToken}, {"alias", alias}, {"tags", registeredTags}}));
    if (!alias.isEmpty()) {
        // Frames kept while the alias had no live connection are sent after the "registered"
        // reply, in the order takePending gives them.
        for (const QString &frame : m_registry.takePending(alias))
            socket->sendTextMessage(frame);
    }
}

// A device has one connection: a newer one replaces those it left behind, unless they are signed in and it
// is not signed in as the same user.
void PushChannel::replaceOlderConnections(QWebSocket *socket, const Connection &connection)
{
    QList<QWebSocket *> replaced;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        // A socket with the same device token is replaced when it has no alias or the same alias;
        // one signed in as another user stays.
        if (it.key() != socket && it->deviceToken == connection.deviceToken &&
            (it->alias.isEmpty() || it->alias == connection.alias))
            replaced.append(it.key());
    }
    for (QWebSocket *previous : replaced) {
        m_connections.remove(previous);
        previous->disconnect(this);
        previous->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("replaced"));
        previous->deleteLater();
    }
}

int PushChannel::sendToAlias(const QString &alias, QJsonObject payload)
{
    // An empty alias would match every connection without an alias, so it delivers nothing.
    if (alias.isEmpty())
        return 0;
    // An id given by the caller is kept.
    if (!payload.contains("_j_msgid"))
        payload.insert("_j_msgid", QString::number(++m_nextMessageId));
    const QString frame = compactJson({{"type", "notification"}, {"payload", payload}});
    int delivered = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (it->alias == alias) {
            it.key()->sendTextMessage(frame);
            ++delivered;
        }
    }
    // The frame is kept for later only when no socket got it and the registry knows the alias as a
    // user's; the return value counts the sockets written to.
    if (delivered == 0 && m_registry.isUserAlias(alias))
        m_registry.keepPending(alias, frame);
    return delivered;
}

QJsonObject PushChannel::notificationPayload(const QString &alert, const QString &businessType,
                                             const QString &businessId, const QString &stepUrl)
{
    // badge is always 1 and sound "default"; each business field is added only when it is
    // non-empty.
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
