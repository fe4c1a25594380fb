/*
 * Keeps one WebSocket channel to the push server. setUp() loads the saved alias and tags and
 * connects; onConnected() checks that the certificate names the host, then sends a registration. A
 * disconnect or an error schedules a reconnect after a doubling, jittered delay. Each change of
 * alias or tags is saved to an owner-only file before it is sent, and the random device token is
 * kept in another file. A `registered` answer records which alias is bound to which access token
 * and hands its tags to every waiting callback; a `notification` goes to the handler and the
 * signal.
 */
#include "PushClient.h"

#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/TrustStore.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/foundation/Timer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QWebSocket>
#include <algorithm>
#include <cctype>
#include <utility>

namespace velunto::services {

namespace {

const char *const kDeviceTokenFile = "push_device_token";
const char *const kRegistrationFile = "push_registration.json";

QString dataFilePath(const char *name)
{
    return QDir(foundation::Paths::dataDir()).filePath(QString::fromLatin1(name));
}

// Writes a file of the data folder readable by its owner alone.
void writePrivateFile(const QString &path, const QByteArray &content)
{
    // QSaveFile replaces the file only on commit, so a failed write leaves the old content in
    // place.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.commit();
    }
}

bool isDeviceToken(const QByteArray &text)
{
    // Accepts exactly the 64 hex digits that a generated token has (32 random bytes); anything
    // else makes deviceToken() generate a fresh token.
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uchar(c)); });
}

} // namespace

PushClient::PushClient(QObject *parent) : QObject(parent), m_retryTimer(new foundation::Timer(this))
{
    m_retryTimer->setCallback([this] { connectToChannel(); });
}

PushClient::~PushClient()
{
    if (m_socket) {
        // Disconnecting first keeps the signals of abort() from reaching this object's slots while
        // it is being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QWebSocket *PushClient::socket()
{
    // Made with the first connection: a web socket sets up the TLS library, which nothing else at
    // launch needs.
    if (!m_socket) {
        m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        // Notices are small: a larger frame or message ends the connection as its header arrives.
        m_socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
        m_socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
        connect(m_socket, &QWebSocket::connected, this, &PushClient::onConnected);
        connect(m_socket, &QWebSocket::disconnected, this, &PushClient::scheduleRetry);
        // A connection that never opened reports only its error.
        connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                &PushClient::scheduleRetry);
        connect(m_socket, &QWebSocket::textMessageReceived, this, &PushClient::onMessage);
    }
    return m_socket;
}

namespace {

QPointer<PushClient> &sharedClient()
{
    static QPointer<PushClient> client;
    return client;
}

const foundation::ProcessReset::Entry kPushClientReset(foundation::ProcessReset::Stage::Platform, [] {
    // The QPointer is null when the client was never made or is already destroyed, so the reset
    // then touches nothing.
    if (QPointer<PushClient> &client = sharedClient())
        client->reset();
});

} // namespace

PushClient &PushClient::shared()
{
    QPointer<PushClient> &client = sharedClient();
    if (!client) {
        client = new PushClient(QCoreApplication::instance());
        // The connection ends while the application is still whole: closing a TLS socket needs it.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, client,
                         &PushClient::closeConnection);
    }
    return *client;
}

void PushClient::setUp(const QUrl &pushUrl)
{
    loadRegistration();
    m_pushUrl = pushUrl;
    // Any live socket is aborted and the backoff restarts at its first delay before the new
    // connection is opened.
    if (m_socket)
        m_socket->abort();
    m_connected = false;
    m_registered = false;
    m_retryTimer->stop();
    m_retryDelayMs = kFirstRetryDelayMs;
    connectToChannel();
}

void PushClient::closeConnection()
{
    // Clearing the URL stops scheduleRetry() and connectToChannel() from connecting again.
    m_pushUrl = QUrl();
    m_retryTimer->stop();
    m_connected = false;
    m_registered = false;
    if (QWebSocket *closing = std::exchange(m_socket, nullptr)) {
        closing->disconnect(this);
        closing->abort();
        delete closing;
    }
}

void PushClient::reset()
{
    // Clears all in-memory state, including the handlers and the pending tag callbacks, which are
    // dropped without being called. The socket is aborted but kept, and the files on disk are left
    // alone.
    m_pushUrl = QUrl();
    if (m_socket)
        m_socket->abort();
    m_connected = false;
    m_registered = false;
    m_retryTimer->stop();
    m_retryDelayMs = kFirstRetryDelayMs;
    m_deviceToken.clear();
    m_alias.clear();
    m_tags.clear();
    m_tagsCallbacks.clear();
    m_handler = nullptr;
    m_accessTokenSource = nullptr;
    m_boundAlias.clear();
    m_boundToken.clear();
    m_lastSentToken.clear();
    m_lastHandledNotification.clear();
}

QString PushClient::deviceToken()
{
    if (!m_deviceToken.isEmpty())
        return m_deviceToken;
    const QString path = dataFilePath(kDeviceTokenFile);
    QFile stored(path);
    if (stored.open(QIODevice::ReadOnly)) {
        const QByteArray text = stored.readAll().trimmed();
        if (isDeviceToken(text))
            return m_deviceToken = QString::fromLatin1(text);
    }
    // 32 bytes from the system generator, filled as 8 quint32 words, give the 64 hex digits that
    // isDeviceToken() checks for.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    m_deviceToken = QString::fromLatin1(bytes.toHex());
    writePrivateFile(path, m_deviceToken.toLatin1());
    return m_deviceToken;
}

void PushClient::setAlias(const QString &alias)
{
    m_alias = alias;
    saveRegistration();
    sendRegistration();
}

void PushClient::setTags(const QStringList &tags, TagsCallback callback)
{
    m_tags = tags;
    // Callbacks queue up until the next `registered` answer, which calls them all with the same
    // tag list.
    if (callback)
        m_tagsCallbacks.append(std::move(callback));
    saveRegistration();
    sendRegistration();
}

void PushClient::setTagsWithAlias(const QStringList &tags, const QString &alias, TagsCallback callback)
{
    m_tags = tags;
    m_alias = alias;
    if (callback)
        m_tagsCallbacks.append(std::move(callback));
    saveRegistration();
    sendRegistration();
}

void PushClient::connectToChannel()
{
    // An invalid URL (never set, or cleared by closeConnection() or reset()) means no connection
    // is made.
    if (!m_pushUrl.isValid())
        return;
    QWebSocket *channel = socket();
    // Every connection checks the channel's certificate against the system's roots and the app's CA file.
    if (m_pushUrl.scheme() == QLatin1String("wss"))
        channel->setSslConfiguration(net::TrustStore::appConfiguration());
    channel->open(m_pushUrl);
}

void PushClient::onConnected()
{
    // A certificate that names its hosts must name this one (the TLS library would accept its subject's
    // name instead); nothing of the device is sent otherwise.
    if (m_pushUrl.scheme() == QLatin1String("wss") &&
        !net::GuardedNetworkAccessManager::certificateNamesHost(
            m_socket->sslConfiguration().peerCertificate(), m_pushUrl.host())) {
        qWarning() << "push channel certificate is not for" << m_pushUrl.host();
        // m_connected stays false, so no registration is sent on this connection.
        m_socket->abort();
        return;
    }
    m_connected = true;
    // A connection that passes the check restarts the backoff at the first delay.
    m_retryDelayMs = kFirstRetryDelayMs;
    sendRegistration();
}

void PushClient::scheduleRetry()
{
    m_connected = false;
    m_registered = false;
    // A disconnect and an error from the same failure both arrive here; the active-timer check
    // makes them schedule a single retry.
    if (m_retryTimer->isActive() || !m_pushUrl.isValid())
        return;
    m_retryTimer->start(nextRetryDelayMs());
}

int PushClient::nextRetryDelayMs()
{
    const int delayMs = m_retryDelayMs;
    // The stored delay doubles up to kMaxRetryDelayMs, while the returned delay is cut by a random
    // amount of up to a quarter. For example, a 1000 ms delay returns 750 to 1000 ms and stores
    // 2000.
    m_retryDelayMs = qMin(m_retryDelayMs * 2, kMaxRetryDelayMs);
    return delayMs - int(QRandomGenerator::global()->bounded(quint32(delayMs / 4 + 1)));
}

void PushClient::onMessage(const QString &message)
{
    // A message that is not a JSON object gives an empty object, so its type matches nothing and
    // the message is ignored.
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    const QString type = object.value("type").toString();
    if (type == QLatin1String("notification")) {
        const QVariantMap payload = object.value("payload").toObject().toVariantMap();
        if (m_handler)
            m_handler(payload);
        emit notificationReceived(payload);
    } else if (type == QLatin1String("registered")) {
        m_registered = true;
        const QString boundAlias = object.value("alias").toString();
        // A newly named alias is bound to the access token sent with the registration it answers.
        // An explicit empty alias clears the binding, while an answer without the field keeps it.
        if (!boundAlias.isEmpty() && boundAlias != m_boundAlias) {
            m_boundAlias = boundAlias;
            m_boundToken = m_lastSentToken;
        } else if (boundAlias.isEmpty() && object.contains("alias")) {
            m_boundAlias.clear();
            m_boundToken.clear();
        }
        const QStringList registeredTags = object.value("tags").toVariant().toStringList();
        // The callbacks are taken out before any is called, so one that calls setTags() again
        // waits for the next answer instead of this one.
        const QList<TagsCallback> callbacks = std::exchange(m_tagsCallbacks, {});
        for (const TagsCallback &callback : callbacks)
            callback(registeredTags);
    }
}

void PushClient::sendRegistration()
{
    // While disconnected nothing is sent; onConnected() sends the current registration once the
    // channel opens.
    if (!m_connected)
        return;
    QJsonObject registration{{"type", "register"},
                             {"device_token", deviceToken()},
                             {"alias", m_alias},
                             {"tags", QJsonArray::fromStringList(m_tags)}};
    m_lastSentToken = m_accessTokenSource ? m_accessTokenSource() : QString();
    if (!m_lastSentToken.isEmpty())
        registration.insert("access_token", m_lastSentToken);
    // The previous token is sent only when the alias differs from the bound one and the bound
    // token differs from the one just sent.
    if (!m_boundAlias.isEmpty() && m_boundAlias != m_alias && !m_boundToken.isEmpty() &&
        m_boundToken != m_lastSentToken)
        registration.insert("previous_access_token", m_boundToken);
    socket()->sendTextMessage(QString::fromUtf8(QJsonDocument(registration).toJson(QJsonDocument::Compact)));
}

void PushClient::loadRegistration()
{
    QFile file(dataFilePath(kRegistrationFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A missing file leaves alias and tags as they were. Malformed JSON clears both, and tags that
    // are not strings are skipped.
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    m_alias = stored.value("alias").toString();
    m_tags.clear();
    for (const QJsonValue &tag : stored.value("tags").toArray()) {
        if (tag.isString())
            m_tags.append(tag.toString());
    }
}

void PushClient::saveRegistration()
{
    const QJsonObject stored{{"alias", m_alias}, {"tags", QJsonArray::fromStringList(m_tags)}};
    writePrivateFile(dataFilePath(kRegistrationFile), QJsonDocument(stored).toJson(QJsonDocument::Compact));
}

} // namespace velunto::services
