/*
 * Tests the sandbox's WebSocket push channel end to end. PushConnection wraps a QWebSocket,
 * records every text frame as a JSON object, and drives the Qt event loop through waitFor, so each
 * send or registration blocks until a frame arrives or ten seconds pass. openRawPushConnection
 * instead performs the upgrade by hand and never reads or answers again. Each test starts its own
 * sandbox, signs seed users in for their access tokens and aliases, and registers device tokens
 * built by deviceToken. It then uses pushToAlias, which returns how many connections a notice
 * reached, to check bindings, caps, idle handling, queued notices and the TLS port.
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace velunto::testing::push_channel_test {
namespace {

// A push connection that records the frames it receives.
class PushConnection
{
public:
    // Parses each received text frame as a JSON object and appends it, so frames[0] is the answer
    // to this connection's first frame. The handler uses socket as its context object, so it is
    // disconnected when the socket is destroyed. The constructor then waits up to ten seconds for
    // the connection to open, and a failed open is left to the caller's later checks.
    explicit PushConnection(const QString &url)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString &text) {
            frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        socket.open(QUrl(url));
        waitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }

    // Registers and answers the channel's answer: "registered" or "error".
    QString registerAs(const QString &deviceToken, const QString &alias, const QStringList &tags,
                       const QString &accessToken = {})
    {
        QJsonObject frame{{"type", "register"},
                          {"device_token", deviceToken},
                          {"alias", alias},
                          {"tags", QJsonArray::fromStringList(tags)}};
        // access_token is sent only when given, so a call without it registers a device that is
        // not signed in.
        if (!accessToken.isEmpty())
            frame.insert("access_token", accessToken);
        // Reads the first frame after those already held, not the last frame, because a
        // notification may arrive after the answer.
        const qsizetype answer = frames.size();
        // An empty string means that no frame came within the wait.
        return send(frame) ? frames.at(answer).value("type").toString() : QString();
    }

    bool isOpen() const { return socket.state() == QAbstractSocket::ConnectedState; }

    // Sends a frame and waits for the answer.
    bool send(const QJsonObject &frame)
    {
        // Counts frames before sending; a true result means that some new frame arrived, which is
        // the answer unless a notification came first.
        const qsizetype before = frames.size();
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
        return waitFor([this, before] { return frames.size() > before; });
    }

    // Runs the event loop until condition holds, or for at most ten seconds.
    static bool waitFor(const std::function<bool()> &condition)
    {
        // Each pass runs a fresh event loop for 10 ms so socket signals are delivered while the
        // test waits; the condition is checked once more after the deadline, so a late success
        // still returns true.
        const QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return condition();
    }

    QWebSocket socket;
    // Every received frame in arrival order, registration answers and notifications alike.
    QList<QJsonObject> frames;
};

// A device token as the app makes one: 64 hexadecimal digits.
QString deviceToken(int n)
{
    // Writes n in hexadecimal, left-padded with zeros to 64 digits: deviceToken(1) is 63 zeros and
    // a 1, and deviceToken(255) ends in "ff".
    return QStringLiteral("%1").arg(n, 64, 16, QLatin1Char('0'));
}

// A signed-in user of the seed data: its access token and alias.
struct PushUser
{
    QString token;
    QString alias;
};

PushUser signIn(const SandboxProcess &sandbox, const QString &phone, const QString &password)
{
    // A reply missing either field leaves the token or the alias empty.
    const QJsonObject reply = sandbox.signIn(phone, password);
    return {reply.value("access_token").toString(), reply.value("alias").toString()};
}

PushUser demoUser(const SandboxProcess &sandbox)
{
    return signIn(sandbox, SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
}

// A raw connection that makes the WebSocket upgrade and then neither reads nor answers anything.
bool openRawPushConnection(QTcpSocket &socket, const QString &pushUrl)
{
    const QUrl url(pushUrl);
    socket.connectToHost(url.host(), quint16(url.port()));
    if (!socket.waitForConnected(5000))
        return false;
    socket.write("GET /push HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray answer;
    // Reads at most 4096 bytes in total, since each read asks only for what is left; the wait ends
    // at the blank line that closes the reply head, or when that limit is reached.
    const bool answered = PushConnection::waitFor([&] {
        answer += socket.read(4096 - answer.size());
        return answer.contains("\r\n\r\n") || answer.size() >= 4096;
    });
    // Only a 101 answer counts as an upgraded connection, and the socket stays open for the caller
    // afterwards.
    return answered && answer.startsWith("HTTP/1.1 101");
}

bool isClosed(QTcpSocket &socket)
{
    return socket.state() == QAbstractSocket::UnconnectedState;
}

// A client that announces a frame far over the cap is closed at once: the server neither waits for nor
// keeps what the frame says will follow.
TEST(PushChannelTest, AFrameOverTheSizeCapClosesItsConnection)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    QTcpSocket socket;
    ASSERT_TRUE(openRawPushConnection(socket, sandbox.pushUrl()));
    // A masked text frame of 1 GiB (a 64-bit length), sent in pieces until the server closes the
    // connection or 64 MiB are in.
    QByteArray header("\x81\xff", 2);
    const quint64 length = 1ULL << 30;
    // In WebSocket framing, 0x81 marks a final text frame and 0xff sets the mask bit with length
    // code 127, so eight length bytes follow; this loop appends them from the highest byte down.
    for (int shift = 56; shift >= 0; shift -= 8)
        header.append(char((length >> shift) & 0xff));
    // Four mask bytes follow the length; the payload then goes out in pieces.
    socket.write(header + QByteArray(4, '\0'));
    const QByteArray piece(256 * 1024, 'a');
    qint64 sent = 0;
    constexpr qint64 kGiveUpAfter = 64LL * 1024 * 1024;
    // Sends at most 256 pieces of 256 KiB each, stopping early once the server's close reaches the
    // socket; sent counts only the bytes the socket accepted.
    while (sent < kGiveUpAfter && socket.state() == QAbstractSocket::ConnectedState) {
        sent += socket.write(piece);
        socket.waitForBytesWritten(1000);
    }
    // readAll drains any pending data so the socket can notice the server's close while the loop
    // runs.
    EXPECT_TRUE(PushConnection::waitFor([&] {
        socket.readAll();
        return isClosed(socket);
    }));
    // Getting all 64 MiB out would mean the server went on reading the frame instead of closing.
    EXPECT_LT(sent, kGiveUpAfter);

    // A fresh connection can still register, so one oversized frame does not stop the channel.
    PushConnection connection(sandbox.pushUrl());
    EXPECT_EQ(connection.registerAs(deviceToken(1), "", {}), "registered") << "the channel goes on";
}

TEST(PushChannelTest, ANotificationReachesEveryConnectionOfItsAliasOnly)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const PushUser demo = demoUser(sandbox);
    const PushUser other = signIn(sandbox, "13800138001", "chenlu2024");
    ASSERT_FALSE(demo.alias.isEmpty());
    // Two connections share the demo alias and one belongs to the other user; each registration
    // answer is that connection's first frame.
    PushConnection phone(sandbox.pushUrl());
    PushConnection tablet(sandbox.pushUrl());
    PushConnection stranger(sandbox.pushUrl());
    ASSERT_EQ(phone.registerAs(deviceToken(1), demo.alias, {"user", "beijing"}, demo.token), "registered");
    ASSERT_EQ(tablet.registerAs(deviceToken(2), demo.alias, {}, demo.token), "registered");
    ASSERT_EQ(stranger.registerAs(deviceToken(3), other.alias, {}, other.token), "registered");
    // The answer echoes the device token, alias and tags exactly as registered.
    EXPECT_EQ(phone.frames.first(), (QJsonObject{{"type", "registered"},
                                                 {"device_token", deviceToken(1)},
                                                 {"alias", demo.alias},
                                                 {"tags", QJsonArray{"user", "beijing"}}}));

    const QJsonObject payload{
        {"aps", QJsonObject{{"alert", QStringLiteral("您的任务审核通过了")}, {"badge", 1}}},
        {"_j_msgid", "123"},
        {"businessType", "task_spread"},
        {"businessId", "1001"},
        {"stepUrl", sandbox.apiBase() + "/Task/Step/id/1001"}};
    // The return value counts the connections reached: the two demo connections, and not the
    // stranger's.
    EXPECT_EQ(sandbox.pushToAlias(demo.alias, payload), 2);
    // Each demo connection then holds its registration answer followed by the notification, which
    // arrives wrapped under payload.
    ASSERT_TRUE(
        PushConnection::waitFor([&] { return phone.frames.size() == 2 && tablet.frames.size() == 2; }));
    EXPECT_EQ(phone.frames.last(), (QJsonObject{{"type", "notification"}, {"payload", payload}}));
    // The other user's connection keeps only its registration answer.
    EXPECT_EQ(stranger.frames.size(), 1);
}

// Reading another user's notices: binding their alias takes their token, and a device token alone signs
// nothing in.
TEST(PushChannelTest, BindingAnAliasTakesItsUsersAccessToken)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const PushUser victim = demoUser(sandbox);
    const PushUser attacker = signIn(sandbox, "13800138001", "chenlu2024");
    PushConnection victimPhone(sandbox.pushUrl());
    ASSERT_EQ(victimPhone.registerAs(deviceToken(1), victim.alias, {}, victim.token), "registered");

    PushConnection attack(sandbox.pushUrl());
    struct Attempt
    {
        const char *what;
        QString deviceToken;
        QString accessToken;
    };
    // Each attempt names the first user's alias from the same connection, and without that user's
    // own access token every attempt is answered with error.
    for (const Attempt &attempt :
         {Attempt{"no token", deviceToken(7), {}},
          Attempt{"another user's token", deviceToken(7), attacker.token},
          Attempt{"a made-up token", deviceToken(7), QString(40, QLatin1Char('a'))}}) {
        EXPECT_EQ(attack.registerAs(attempt.deviceToken, victim.alias, {}, attempt.accessToken), "error")
            << attempt.what;
    }
    // The victim's device token names no alias, with or without the attacker's own token.
    PushConnection stolenDevice(sandbox.pushUrl());
    // Registering the first user's device token without that user's token gives an answer with an
    // empty alias, so the binding is neither disclosed nor taken over.
    ASSERT_TRUE(stolenDevice.send({{"type", "register"}, {"device_token", deviceToken(1)}}));
    EXPECT_EQ(stolenDevice.frames.last().value("alias"), "");
    PushConnection stolenWithOwnToken(sandbox.pushUrl());
    ASSERT_TRUE(stolenWithOwnToken.send(
        {{"type", "register"}, {"device_token", deviceToken(1)}, {"access_token", attacker.token}}));
    EXPECT_EQ(stolenWithOwnToken.frames.last().value("alias"), "");

    // Only the original device connection receives the notice; the three other connections gain no
    // frames.
    EXPECT_EQ(sandbox.pushToAlias(victim.alias, {{"aps", QJsonObject{{"alert", "secret"}}}}), 1);
    ASSERT_TRUE(PushConnection::waitFor([&] { return victimPhone.frames.size() == 2; }));
    EXPECT_EQ(attack.frames.last().value("type"), "error");
    EXPECT_EQ(stolenDevice.frames.size(), 1);
    EXPECT_EQ(stolenWithOwnToken.frames.size(), 1);
}

// A device bound to a user moves to another alias only with that user's token.
TEST(PushChannelTest, ADeviceIsReboundOnlyByTheUserItIsBoundTo)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const PushUser owner = demoUser(sandbox);
    const PushUser other = signIn(sandbox, "13800138001", "chenlu2024");
    PushConnection device(sandbox.pushUrl());
    ASSERT_EQ(device.registerAs(deviceToken(1), owner.alias, {}, owner.token), "registered");

    PushConnection rebind(sandbox.pushUrl());
    // The second user can neither move the bound device to their own alias nor clear its alias.
    EXPECT_EQ(rebind.registerAs(deviceToken(1), other.alias, {}, other.token), "error");
    EXPECT_EQ(rebind.registerAs(deviceToken(1), "", {}, other.token), "error") << "nor unbound by another";
    EXPECT_TRUE(device.isOpen());
    // The refused attempts leave the binding in place: the owner's alias still reaches one
    // connection and the other alias reaches none.
    EXPECT_EQ(sandbox.pushToAlias(owner.alias, {{"aps", QJsonObject{{"alert", "hi"}}}}), 1);
    EXPECT_EQ(sandbox.pushToAlias(other.alias, {{"aps", QJsonObject{{"alert", "hi"}}}}), 0);

    // The owner hands the device on (as the app does when another user signs in on it).
    PushConnection handedOn(sandbox.pushUrl());
    // With previous_access_token set to the owner's token, the device moves to the other alias in
    // a single register frame.
    ASSERT_TRUE(handedOn.send({{"type", "register"},
                               {"device_token", deviceToken(1)},
                               {"alias", other.alias},
                               {"access_token", other.token},
                               {"previous_access_token", owner.token}}));
    EXPECT_EQ(handedOn.frames.first().value("alias"), other.alias);
    // After the handover, the other alias reaches one connection.
    EXPECT_EQ(sandbox.pushToAlias(other.alias, {{"aps", QJsonObject{{"alert", "hi"}}}}), 1);
}

TEST(PushChannelTest, ADeviceTokensBindingOutlastsItsConnection)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const PushUser demo = demoUser(sandbox);
    {
        // Leaving the block destroys this connection and closes it, while the server keeps the
        // binding of device token 1.
        PushConnection before(sandbox.pushUrl());
        ASSERT_EQ(before.registerAs(deviceToken(1), demo.alias, {"user"}, demo.token), "registered");
    }
    // A later connection of the same device that names only its token and its user's is still bound.
    PushConnection after(sandbox.pushUrl());
    // No alias is sent, yet the answer carries the stored alias and tags.
    ASSERT_TRUE(
        after.send({{"type", "register"}, {"device_token", deviceToken(1)}, {"access_token", demo.token}}));
    EXPECT_EQ(after.frames.last(), (QJsonObject{{"type", "registered"},
                                                {"device_token", deviceToken(1)},
                                                {"alias", demo.alias},
                                                {"tags", QJsonArray{"user"}}}));
    EXPECT_EQ(sandbox.pushToAlias(demo.alias, {{"aps", QJsonObject{{"alert", "hi"}}}}), 1);
    ASSERT_TRUE(PushConnection::waitFor([&] { return after.frames.size() == 2; }));
    EXPECT_EQ(after.frames.last().value("type"), "notification");

    // Its user unbinds it.
    ASSERT_EQ(after.registerAs(deviceToken(1), "", {}, demo.token), "registered");
    // Registering with an empty alias and the owner's token cleared the binding, so the alias now
    // reaches nobody.
    EXPECT_EQ(sandbox.pushToAlias(demo.alias, {{"aps", QJsonObject{{"alert", "hi"}}}}), 0);
}

// What one registration may store is bounded, only a signed-in device is stored, a connection registers
// one device, and one user keeps a bounded number of devices.
TEST(PushChannelTest, RegistrationsStayBounded)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const PushUser demo = demoUser(sandbox);
    PushConnection connection(sandbox.pushUrl());
    struct Refused
    {
        const char *what;
        QJsonObject frame;
    };
    // Tags t0 to t20, twenty-one in all, enough to be refused as too many.
    QJsonArray tooManyTags;
    for (int i = 0; i < 21; ++i)
        tooManyTags.append(QStringLiteral("t%1").arg(i));
    const QJsonObject base{
        {"type", "register"}, {"device_token", deviceToken(1)}, {"access_token", demo.token}};
    // Copies the valid base frame and replaces or adds one field, so each refused frame differs
    // from a valid one in just that field.
    const auto with = [&](const char *key, const QJsonValue &value) {
        QJsonObject frame = base;
        frame.insert(QLatin1String(key), value);
        return frame;
    };
    // The ASSERT on send stops the test if a refusal brings no answer at all; otherwise each
    // answer must be an error.
    for (const Refused &refused : {
             Refused{"a short device token", with("device_token", "0a1b2c3d")},
             Refused{"a long device token", with("device_token", deviceToken(1) + "00")},
             Refused{"a device token that is not hexadecimal", with("device_token", QString(64, u'z'))},
             Refused{"too many tags", with("tags", tooManyTags)},
             Refused{"a long tag", with("tags", QJsonArray{QString(65, u't')})},
             Refused{"a tag that is not a text", with("tags", QJsonArray{1})},
             Refused{"a long alias", with("alias", QString(9000, u'a'))},
         }) {
        ASSERT_TRUE(connection.send(refused.frame)) << refused.what;
        EXPECT_EQ(connection.frames.last().value("type"), "error") << refused.what;
    }
    // Device token 1 without an access token is accepted, but a second device on the same
    // connection is refused.
    ASSERT_EQ(connection.registerAs(deviceToken(1), "", {"t"}), "registered");
    EXPECT_EQ(connection.registerAs(deviceToken(2), "", {"t"}), "error") << "one device a connection";

    // A registration without a sign-in keeps nothing past its connection.
    {
        PushConnection unsigned_(sandbox.pushUrl());
        // Registers without an access token, so the tags are held only while this connection
        // lives.
        ASSERT_EQ(unsigned_.registerAs(deviceToken(3), "", {"kept?"}), "registered");
    }
    PushConnection again(sandbox.pushUrl());
    // A new connection naming device token 3 gets back no tags, so nothing was kept after the
    // first connection closed.
    ASSERT_TRUE(again.send({{"type", "register"}, {"device_token", deviceToken(3)}}));
    EXPECT_EQ(again.frames.last().value("tags"), QJsonArray());

    // A user binds at most 10 devices: the eleventh and twelfth forget the first two.
    for (int n = 100; n < 112; ++n) {
        // Each connection closes at the end of its iteration, so only stored bindings remain;
        // tokens 100 to 111 make twelve devices.
        PushConnection device(sandbox.pushUrl());
        ASSERT_EQ(device.registerAs(deviceToken(n), demo.alias, {}, demo.token), "registered") << n;
    }
    // Tokens 100 and 101, the first two bound, answer with an empty alias, while 102 and 111 still
    // carry the demo alias.
    for (const auto &[n, bound] :
         {std::pair{100, false}, std::pair{101, false}, std::pair{102, true}, std::pair{111, true}}) {
        PushConnection device(sandbox.pushUrl());
        ASSERT_TRUE(device.send(
            {{"type", "register"}, {"device_token", deviceToken(n)}, {"access_token", demo.token}}));
        EXPECT_EQ(device.frames.last().value("alias"), bound ? demo.alias : "") << n;
    }
}

// A silent connection is pinged; one that answers stays, one that does not is closed.
TEST(PushChannelTest, IdleConnectionsAreCutAndAnsweringOnesKept)
{
    // Starts the sandbox with a 400 ms idle limit so that idle handling happens well within the
    // ten-second waits.
    SandboxProcess sandbox({"--push-idle-timeout-ms", "400"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    // QWebSocket answers the server's pings on its own whenever the event loop runs, which waitFor
    // keeps doing, so this connection stays open; the raw socket never answers.
    PushConnection answering(sandbox.pushUrl());
    ASSERT_TRUE(answering.isOpen());
    // Three rounds, each lasting at least one idle period, check that the answering connection
    // survives repeated pings and not just the first one.
    for (int round = 0; round < 3; ++round) {
        QTcpSocket silent;
        ASSERT_TRUE(openRawPushConnection(silent, sandbox.pushUrl()));
        EXPECT_TRUE(PushConnection::waitFor([&] { return isClosed(silent); })) << round;
        EXPECT_TRUE(answering.isOpen()) << round;
    }
}

// Past the cap, the oldest connection that has not signed in makes way; when all have, a newcomer is
// refused.
TEST(PushChannelTest, TheConnectionCapHolds)
{
    // Caps the sandbox at three push connections.
    SandboxProcess sandbox({"--max-push-connections", "3"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const PushUser demo = demoUser(sandbox);
    // Three connections fill the cap: the first and third are signed in with the demo token, and
    // the second registers without a token.
    PushConnection signedIn(sandbox.pushUrl());
    ASSERT_EQ(signedIn.registerAs(deviceToken(1), demo.alias, {}, demo.token), "registered");
    auto oldest = std::make_unique<PushConnection>(sandbox.pushUrl());
    ASSERT_EQ(oldest->registerAs(deviceToken(2), "", {}), "registered");
    PushConnection newer(sandbox.pushUrl());
    ASSERT_EQ(newer.registerAs(deviceToken(3), demo.alias, {}, demo.token), "registered");

    // A fourth connection goes over the cap, so the oldest connection without a sign-in is closed
    // to make room, and the newcomer then registers.
    PushConnection newest(sandbox.pushUrl());
    EXPECT_TRUE(PushConnection::waitFor([&] { return !oldest->isOpen(); }));
    ASSERT_EQ(newest.registerAs(deviceToken(4), demo.alias, {}, demo.token), "registered");

    // With all three remaining connections signed in, a fifth one is closed with the
    // policy-violation close code.
    QWebSocket refused;
    refused.open(QUrl(sandbox.pushUrl()));
    EXPECT_TRUE(PushConnection::waitFor(
        [&] { return refused.closeCode() == QWebSocketProtocol::CloseCodePolicyViolated; }));
    // The notice reaches the three signed-in connections.
    EXPECT_EQ(sandbox.pushToAlias(demo.alias, {{"aps", QJsonObject{{"alert", "hi"}}}}), 3);
}

// A notice that finds none of its alias's devices waits for the next one to sign in: at most 20 of them,
// for a day.
TEST(PushChannelTest, UndeliveredNoticesWaitForTheirAlias)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const PushUser demo = demoUser(sandbox);
    // Builds a notice whose alert is n as text, so the order and identity of delivered notices can
    // be read back.
    const auto notice = [](int n) {
        return QJsonObject{{"aps", QJsonObject{{"alert", QString::number(n)}}}};
    };
    // No device is bound to the alias, so nothing is delivered and the notice is held.
    EXPECT_EQ(sandbox.pushToAlias(demo.alias, notice(0)), 0);
    // Moving the sandbox clock 25 hours ahead makes notice 0 older than a day.
    ASSERT_TRUE(sandbox.advanceClock(25 * 3600));
    // Holds twenty-two more notices, two more than the twenty that are kept.
    for (int n = 1; n <= 22; ++n)
        EXPECT_EQ(sandbox.pushToAlias(demo.alias, notice(n)), 0);
    // A notice for another alias reaches nobody and must not turn up on this device below.
    EXPECT_EQ(sandbox.pushToAlias("velunto_nobody", notice(99)), 0);

    PushConnection device(sandbox.pushUrl());
    ASSERT_EQ(device.registerAs(deviceToken(1), demo.alias, {}, demo.token), "registered");
    // The device gets its registration answer and then 20 notices: notice 0 has expired, and 1 and
    // 2 gave way to the 20 newest, so the alerts run from 3 to 22 in the order sent.
    ASSERT_TRUE(PushConnection::waitFor([&] { return device.frames.size() == 21; }));
    QStringList alerts;
    for (const QJsonObject &frame : device.frames.mid(1))
        alerts << frame.value("payload").toObject().value("aps").toObject().value("alert").toString();
    QStringList expected;
    for (int n = 3; n <= 22; ++n)
        expected << QString::number(n);
    EXPECT_EQ(alerts, expected);

    // Handed over once.
    PushConnection second(sandbox.pushUrl());
    ASSERT_EQ(second.registerAs(deviceToken(2), demo.alias, {}, demo.token), "registered");
    // Both demo devices are now bound, so notice 23 reaches two connections.
    EXPECT_EQ(sandbox.pushToAlias(demo.alias, notice(23)), 2);
    // The second device's two frames are its registration answer and notice 23.
    ASSERT_TRUE(PushConnection::waitFor([&] { return second.frames.size() == 2; }));
}

// The channel over TLS, with the sandbox's CA.
TEST(PushChannelTest, TheSecurePortSpeaksTheSameChannel)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    ASSERT_TRUE(sandbox.securePushUrl().startsWith("wss://"));
    QWebSocket socket;
    // Starts from the default TLS settings and adds the sandbox's CA certificate from its PEM
    // file, so the sandbox's certificate is accepted by this socket only.
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    trust.addCaCertificates(QSslCertificate::fromPath(sandbox.caFile(), QSsl::Pem));
    socket.setSslConfiguration(trust);
    QString answer;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &text) { answer = text; });
    // The register frame is sent from the connected signal because the socket must be open before
    // it can send; the frame carries no access token.
    QObject::connect(&socket, &QWebSocket::connected, [&] {
        socket.sendTextMessage(
            QStringLiteral(R"({"type":"register","device_token":"%1"})").arg(deviceToken(1)));
    });
    socket.open(QUrl(sandbox.securePushUrl()));
    // Any text frame ends the wait, and its type must be registered.
    ASSERT_TRUE(PushConnection::waitFor([&] { return !answer.isEmpty(); }));
    EXPECT_EQ(QJsonDocument::fromJson(answer.toUtf8()).object().value("type"), "registered");
}

TEST(OperatorTest, AReviewedStepRaisesTheTaskPromptFlags)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString token = client.login("13800138003", "linxi666").value("access_token").toString();
    // Reads the prompt flags, each "Y" or "N", from the task-prompt endpoint with the signed-in
    // user's token.
    const auto flags = [&] {
        return client.post(sandbox.apiBase() + "/Prompt/TaskPrompt", {{"access_token", token}})
            .json()
            .value("data")
            .toObject();
    };
    EXPECT_EQ(flags().value("all").toString(), "N");
    // Rejecting step 10012 with a reason text sets all and reject to Y and leaves in, wait and
    // done at N.
    ASSERT_TRUE(sandbox.rejectStep("13800138003", 10012, QStringLiteral("截图不完整")));
    EXPECT_EQ(flags(),
              (QJsonObject{{"all", "Y"}, {"in", "N"}, {"wait", "N"}, {"reject", "Y"}, {"done", "N"}}));
    // Passing the same step clears reject and sets done.
    ASSERT_TRUE(sandbox.passStep("13800138003", 10012));
    EXPECT_EQ(flags().value("done").toString(), "Y");
    EXPECT_EQ(flags().value("reject").toString(), "N");
    // The operator calls report failure as false: an unknown step id is refused, and so is a
    // balance with three decimal places.
    EXPECT_FALSE(sandbox.passStep("13800138003", 99999)) << "no such step";
    EXPECT_TRUE(sandbox.setBalance("13800138003", "12.50"));
    EXPECT_FALSE(sandbox.setBalance("13800138003", "12.505"));
}

} // namespace
} // namespace velunto::testing::push_channel_test
