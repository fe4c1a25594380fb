/*
 * Tests PushClient against two local channels and a sandbox server. PushChannel is a WebSocket
 * server that parses each text message into a map, counts connections and answers on the newest
 * one. EndlessNoticeChannel is a raw TCP server that completes the upgrade and then streams an
 * oversized frame. PushClientTest points the data folder at a temporary directory, where the
 * client keeps its device token and stored alias and tags, and drives retries through a
 * VirtualClock. PushClientSandboxTest signs in the demo user, sets the sandbox CA file as the
 * app's, and counts deliveries with pushToAlias.
 */
#include "platform/services/PushClient.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/net/TrustStore.h"
#include "support/SandboxProcess.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

using namespace velunto;
using velunto::services::PushClient;

namespace {

// The channel's side: records each message and can answer on the latest connection.
class PushChannel : public QObject
{
public:
    PushChannel() : m_server(QStringLiteral("push"), QWebSocketServer::NonSecureMode)
    {
        // Port 0 lets the system pick a free port; url() reads back the one chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            // Each accepted socket becomes m_socket, so send and dropConnection act on the newest
            // connection and need one to exist.
            while (QWebSocket *socket = m_server.nextPendingConnection()) {
                // The server hands its sockets over: the channel keeps them until they close.
                socket->setParent(this);
                // A closed socket deletes itself, and the QPointer m_socket then reads null, which
                // isConnected relies on.
                connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
                ++connections;
                m_socket = socket;
                connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
                    messages << QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/push").arg(m_server.serverPort())); }
    void send(const QVariantMap &message)
    {
        m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument::fromVariant(message).toJson()));
    }
    void dropConnection() { m_socket->abort(); }
    bool isConnected() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

    QList<QVariantMap> messages;
    int connections = 0;

private:
    QWebSocketServer m_server;
    QPointer<QWebSocket> m_socket;
};

class PushClientTest : public ::testing::Test
{
protected:
    void SetUp() override { foundation::Paths::setDataDir(m_dataDir.path()); }
    void TearDown() override { foundation::Paths::setDataDir(QString()); }

    // Retry delays wait on this clock until a test advances it, so no retry happens on its own.
    foundation::VirtualClock clock;
    QTemporaryDir m_dataDir;
    PushChannel channel;
};

// Spins the event loop until the condition holds or 10 seconds pass, and returns whether it held.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// A hostile channel: it accepts the upgrade, announces a 1 GiB notice and keeps writing it for as long as
// the connection stays open (64 MiB at most), counting what it managed to write.
class EndlessNoticeChannel : public QObject
{
public:
    static constexpr qint64 kGiveUpAfter = 64LL * 1024 * 1024;

    EndlessNoticeChannel()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket = m_server.nextPendingConnection();
            connect(m_socket, &QTcpSocket::readyRead, this, &EndlessNoticeChannel::answerUpgrade);
            // Each drained write tops the buffer up with another piece while less than a piece is
            // queued, and stops at kGiveUpAfter or once the connection is no longer connected, so
            // the total stays bounded.
            connect(m_socket, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) {
                written += bytes;
                if (written < kGiveUpAfter && m_socket->state() == QAbstractSocket::ConnectedState &&
                    m_socket->bytesToWrite() < kPiece)
                    m_socket->write(QByteArray(kPiece, 'x'));
            });
            connect(m_socket, &QTcpSocket::disconnected, this, [this] { closed = true; });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/push").arg(m_server.serverPort())); }

    qint64 written = 0;
    bool closed = false;

private:
    static constexpr int kPiece = 256 * 1024;

    void answerUpgrade()
    {
        // The request may come in several reads, so it is collected until the blank line and
        // answered once; m_upgraded ignores later reads.
        m_request += m_socket->readAll();
        if (m_upgraded || !m_request.contains("\r\n\r\n"))
            return;
        m_upgraded = true;
        QByteArray key;
        for (const QByteArray &line : m_request.split('\n')) {
            if (line.toLower().startsWith("sec-websocket-key:"))
                key = line.mid(line.indexOf(':') + 1).trimmed();
        }
        // The accept value is the key joined to the protocol's fixed string, hashed with SHA-1 and
        // Base64-encoded, as the WebSocket handshake requires; the client checks it before taking
        // the upgrade.
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
                .toBase64();
        // Two frame bytes, then eight length bytes, most significant first: for 1 << 30 the loop
        // appends 00 00 00 00 40 00 00 00.
        QByteArray header("\x81\x7f", 2);
        for (int shift = 56; shift >= 0; shift -= 8)
            header.append(char(((1ULL << 30) >> shift) & 0xff));
        // The handshake reply, the frame header and the first piece go out in one write;
        // bytesWritten then keeps the stream going.
        m_socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: " +
                        accept + "\r\n\r\n" + header + QByteArray(kPiece, 'x'));
    }

    QTcpServer m_server;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_request;
    bool m_upgraded = false;
};

// The app's side against the sandbox: the demo user signed in, its token where the app keeps it.
class PushClientSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation::Paths::setDataDir(m_dataDir.path());
        ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        // The sandbox CA file becomes the app's CA file so TLS connections to the sandbox can be
        // made; TearDown clears it along with the data folder.
        net::TrustStore::setAppCaFile(sandbox.caFile());
        const QJsonObject tokenReply = sandbox.signIn(velunto::testing::SandboxProcess::kDemoPhone,
                                                      velunto::testing::SandboxProcess::kDemoPassword);
        accessToken = tokenReply.value("access_token").toString();
        alias = tokenReply.value("alias").toString();
        ASSERT_FALSE(accessToken.isEmpty());
    }
    void TearDown() override
    {
        net::TrustStore::setAppCaFile(QString());
        foundation::Paths::setDataDir(QString());
    }

    foundation::VirtualClock clock;
    QTemporaryDir m_dataDir;
    velunto::testing::SandboxProcess sandbox;
    QString accessToken;
    QString alias;
};

} // namespace

TEST_F(PushClientTest, RegistersOnConnectAndOnEveryChange)
{
    PushClient client;
    client.setUp(channel.url());
    // The first message is the registration sent on connecting: a 64-character lowercase hex
    // device token with empty alias and tags.
    ASSERT_TRUE(waitFor([&] { return channel.messages.size() == 1; }));
    const QVariantMap first = channel.messages[0];
    EXPECT_EQ(first.value("type"), "register");
    EXPECT_TRUE(
        QRegularExpression("^[0-9a-f]{64}$").match(first.value("device_token").toString()).hasMatch());
    EXPECT_EQ(first.value("alias"), "");
    EXPECT_EQ(first.value("tags"), QVariantList());

    client.setAlias("13800000000");
    QStringList acknowledged;
    bool callbackRan = false;
    client.setTags({"vip", "北京"}, [&](const QStringList &tags) {
        callbackRan = true;
        acknowledged = tags;
    });
    // setAlias and setTags each send a full registration, so there are three messages; the tags
    // one carries the alias set before it and the same device token.
    ASSERT_TRUE(waitFor([&] { return channel.messages.size() == 3; }));
    EXPECT_EQ(channel.messages[1].value("alias"), "13800000000");
    EXPECT_EQ(channel.messages[2].value("alias"), "13800000000");
    EXPECT_EQ(channel.messages[2].value("tags"), (QVariantList{"vip", "北京"}));
    EXPECT_EQ(channel.messages[2].value("device_token"), first.value("device_token"));

    // The tags callback waits for the channel's registered reply; sending the registration alone
    // does not run it.
    EXPECT_FALSE(callbackRan);
    channel.send({{"type", "registered"},
                  {"device_token", first.value("device_token")},
                  {"alias", "13800000000"},
                  {"tags", QVariantList{"vip", "北京"}}});
    ASSERT_TRUE(waitFor([&] { return callbackRan; }));
    EXPECT_EQ(acknowledged, (QStringList{"vip", "北京"}));
}

TEST_F(PushClientTest, DeliversNotificationPayloads)
{
    PushClient client;
    QList<QVariantMap> handled;
    QList<QVariantMap> signalled;
    client.setNotificationHandler([&](const QVariantMap &payload) { handled << payload; });
    QObject::connect(&client, &PushClient::notificationReceived,
                     [&](const QVariantMap &payload) { signalled << payload; });
    client.setUp(channel.url());
    ASSERT_TRUE(waitFor([&] { return channel.messages.size() == 1; }));

    const QVariantMap payload{{"aps", QVariantMap{{"alert", "新任务"}}},
                              {"_j_msgid", 42},
                              {"businessType", "task_spread"},
                              {"businessId", "1011"}};
    // The payload must reach both the handler and the signal, once each.
    channel.send({{"type", "notification"}, {"payload", payload}});
    ASSERT_TRUE(waitFor([&] { return signalled.size() == 1; }));
    EXPECT_EQ(handled, (QList<QVariantMap>{payload}));
    EXPECT_EQ(signalled.first(), payload);

    // Handing a payload back records it without delivering it again.
    client.handleRemoteNotification(payload);
    EXPECT_EQ(client.lastHandledNotification(), payload);
    EXPECT_EQ(signalled.size(), 1);
}

TEST_F(PushClientTest, AnOversizedNoticeClosesTheConnectionUnread)
{
    PushClient client;
    QList<QVariantMap> signalled;
    QObject::connect(&client, &PushClient::notificationReceived,
                     [&](const QVariantMap &payload) { signalled << payload; });
    client.setUp(channel.url());
    ASSERT_TRUE(waitFor([&] { return channel.messages.size() == 1; }));
    // The alert alone is 1024 characters over kMaxMessageBytes; the wait ends on whichever happens
    // first, and only a dropped connection may.
    const QString huge(int(PushClient::kMaxMessageBytes) + 1024, QLatin1Char('x'));
    channel.send({{"type", "notification"}, {"payload", QVariantMap{{"aps", QVariantMap{{"alert", huge}}}}}});
    ASSERT_TRUE(waitFor([&] { return !channel.isConnected() || !signalled.isEmpty(); }));
    EXPECT_TRUE(signalled.isEmpty());
    EXPECT_FALSE(channel.isConnected());
}

TEST_F(PushClientTest, ReconnectsWithBackOffAndRegistersAgain)
{
    PushClient client;
    client.setUp(channel.url());
    client.setAlias("u1");
    ASSERT_TRUE(waitFor([&] { return channel.messages.size() == 1; }));
    EXPECT_EQ(channel.messages[0].value("alias"), "u1");

    channel.dropConnection();
    ASSERT_TRUE(waitFor([&] { return !client.isConnected(); }));
    // The next attempt waits on the clock.
    EXPECT_EQ(clock.pendingCount(), 1);
    EXPECT_EQ(channel.connections, 1);
    clock.advance(PushClient::kFirstRetryDelayMs);
    ASSERT_TRUE(waitFor([&] { return channel.messages.size() == 2; }));
    EXPECT_EQ(channel.connections, 2);
    EXPECT_EQ(channel.messages[1], channel.messages[0]);
}

TEST_F(PushClientTest, KeepsTheDeviceTokenPerInstallation)
{
    // Temporary clients in the same data folder share one token; another folder gets another
    // token.
    const QString token = PushClient().deviceToken();
    EXPECT_EQ(PushClient().deviceToken(), token);

    QTemporaryDir otherInstallation;
    foundation::Paths::setDataDir(otherInstallation.path());
    EXPECT_NE(PushClient().deviceToken(), token);
}

TEST_F(PushClientTest, SetsTagsAndAliasInOneRegistration)
{
    PushClient client;
    client.setUp(channel.url());
    ASSERT_TRUE(waitFor([&] { return channel.messages.size() == 1; }));
    bool callbackRan = false;
    // Tags and alias together make one registration, not two, and both change on the client at
    // once; no third message follows the reply.
    client.setTagsWithAlias({"vip"}, "13800000000", [&](const QStringList &) { callbackRan = true; });
    ASSERT_TRUE(waitFor([&] { return channel.messages.size() == 2; }));
    EXPECT_EQ(channel.messages[1].value("alias"), "13800000000");
    EXPECT_EQ(channel.messages[1].value("tags"), QVariantList{"vip"});
    EXPECT_EQ(client.alias(), "13800000000");
    EXPECT_EQ(client.tags(), QStringList{"vip"});
    channel.send({{"type", "registered"}, {"alias", "13800000000"}, {"tags", QVariantList{"vip"}}});
    ASSERT_TRUE(waitFor([&] { return callbackRan; }));
    EXPECT_EQ(channel.messages.size(), 2);
}

TEST_F(PushClientTest, AClientStartedAgainRegistersTheStoredAliasAndTags)
{
    {
        PushClient first;
        first.setUp(channel.url());
        first.setTagsWithAlias({"vip"}, "13800000000");
        ASSERT_TRUE(waitFor([&] { return channel.messages.size() == 1; }));
    }
    // The first client is gone; a new one starts with an empty alias, loads the stored alias and
    // tags at setUp, and registers them with the same device token.
    PushClient again;
    EXPECT_EQ(again.alias(), "");
    again.setUp(channel.url());
    EXPECT_EQ(again.alias(), "13800000000");
    EXPECT_EQ(again.tags(), QStringList{"vip"});
    ASSERT_TRUE(waitFor([&] { return channel.messages.size() == 2; }));
    EXPECT_EQ(channel.messages[1].value("alias"), "13800000000");
    EXPECT_EQ(channel.messages[1].value("tags"), QVariantList{"vip"});
    EXPECT_EQ(channel.messages[1].value("device_token"), channel.messages[0].value("device_token"));
}

TEST_F(PushClientTest, ANoticeOverTheCapEndsTheConnectionAndNothingMoreIsRead)
{
    EndlessNoticeChannel hostile;
    PushClient client;
    QList<QVariantMap> signalled;
    QObject::connect(&client, &PushClient::notificationReceived,
                     [&](const QVariantMap &payload) { signalled << payload; });
    client.setUp(hostile.url());
    ASSERT_TRUE(
        waitFor([&] { return hostile.closed || hostile.written >= EndlessNoticeChannel::kGiveUpAfter; }));
    EXPECT_TRUE(hostile.closed);
    // What the channel could write: the cap and what the sockets' buffers take in.
    EXPECT_LT(hostile.written, qint64(PushClient::kMaxMessageBytes) + 8 * 1024 * 1024);
    EXPECT_TRUE(signalled.isEmpty());
}

TEST_F(PushClientSandboxTest, RegistersOverTlsTrustingTheAppsCaFile)
{
    PushClient client;
    // The client asks this source for its access token, here the signed-in demo user's.
    client.setAccessTokenSource([this] { return accessToken; });
    client.setAlias(alias);
    client.setUp(QUrl(sandbox.securePushUrl()));
    ASSERT_TRUE(waitFor([&] { return client.isRegistered(); }));
    // pushToAlias returns how many connections got the notice; one means the registration over TLS
    // reached the sandbox.
    EXPECT_EQ(sandbox.pushToAlias(alias, {{"aps", QJsonObject{{"alert", "tls"}}}}), 1);
}

// The sandbox stops for a while and comes back: the client is back within the capped delay, signs in again
// and gets the notice sent while it was away.
TEST_F(PushClientSandboxTest, ReconnectsWithinTheCapAfterTheServerComesBack)
{
    PushClient client;
    QList<QVariantMap> signalled;
    QObject::connect(&client, &PushClient::notificationReceived,
                     [&](const QVariantMap &payload) { signalled << payload; });
    client.setAccessTokenSource([this] { return accessToken; });
    client.setAlias(alias);
    client.setUp(QUrl(sandbox.pushUrl()));
    ASSERT_TRUE(waitFor([&] { return client.isRegistered(); }));

    ASSERT_TRUE(sandbox.stop());
    // After the stop, the client must be disconnected with exactly one retry pending.
    ASSERT_TRUE(waitFor([&] { return !client.isConnected() && clock.pendingCount() == 1; }));
    // A long outage: every retry fails, and the delay grows to its cap.
    for (int attempt = 0; attempt < 8; ++attempt) {
        clock.advance(PushClient::kMaxRetryDelayMs);
        ASSERT_TRUE(waitFor([&] { return clock.pendingCount() == 1; })) << attempt;
    }
    ASSERT_TRUE(sandbox.startAgain());
    // No client is connected when the notice is sent, so none gets it now; the later signal shows
    // the notice still reaches the client once it is back.
    EXPECT_EQ(sandbox.pushToAlias(alias, {{"aps", QJsonObject{{"alert", QStringLiteral("回来了")}}}}), 0);
    // One more capped period is enough for the client to reconnect, sign in and receive the
    // notice.
    clock.advance(PushClient::kMaxRetryDelayMs);
    ASSERT_TRUE(waitFor([&] { return signalled.size() == 1; }));
    EXPECT_EQ(signalled.first().value("aps").toMap().value("alert"), QStringLiteral("回来了"));
    EXPECT_TRUE(client.isRegistered());
}

// Another user signs in on the device: the client hands the device on with the first user's token, which
// the app no longer keeps.
TEST_F(PushClientSandboxTest, AnotherUserSigningInTakesTheDeviceOver)
{
    QString storedToken = accessToken;
    PushClient client;
    // The source reads storedToken by reference, so switching it to the other user's token changes
    // what the client sends from then on.
    client.setAccessTokenSource([&] { return storedToken; });
    client.setAlias(alias);
    client.setUp(QUrl(sandbox.pushUrl()));
    ASSERT_TRUE(waitFor([&] { return client.isRegistered(); }));

    const QJsonObject other = sandbox.signIn("13800138001", "chenlu2024");
    storedToken = other.value("access_token").toString();
    bool acknowledged = false;
    // Empty tags and the other user's alias go in one registration; after it, notices to the other
    // alias reach this device and notices to the first alias reach none.
    client.setTagsWithAlias({}, other.value("alias").toString(),
                            [&](const QStringList &) { acknowledged = true; });
    ASSERT_TRUE(waitFor([&] { return acknowledged; }));
    EXPECT_EQ(sandbox.pushToAlias(other.value("alias").toString(), {{"aps", QJsonObject{{"alert", "hi"}}}}),
              1);
    EXPECT_EQ(sandbox.pushToAlias(alias, {{"aps", QJsonObject{{"alert", "hi"}}}}), 0);
}
