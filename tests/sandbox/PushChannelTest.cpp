#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

// A push connection that records the frames it receives.
class PushConnection
{
public:
    explicit PushConnection(const QString &url)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString &text) {
            frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        socket.open(QUrl(url));
        waitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }

    bool registerAs(const QString &deviceToken, const QString &alias, const QStringList &tags)
    {
        return send(QJsonObject{{"type", "register"},
                                {"device_token", deviceToken},
                                {"alias", alias},
                                {"tags", QJsonArray::fromStringList(tags)}});
    }

    // Sends a frame and waits for the answer.
    bool send(const QJsonObject &frame)
    {
        const qsizetype before = frames.size();
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
        return waitFor([this, before] { return frames.size() > before; });
    }

    // Runs the event loop until condition holds, or for at most ten seconds.
    static bool waitFor(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return condition();
    }

    QWebSocket socket;
    QList<QJsonObject> frames;
};

// A client that announces a frame far over the cap is closed at once: the server neither waits for nor
// keeps what the frame says will follow.
TEST(PushChannelTest, AFrameOverTheSizeCapClosesItsConnection)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const QUrl url(sandbox.pushUrl());
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("GET /push HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray answer;
    ASSERT_TRUE(PushConnection::waitFor([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    }));
    ASSERT_TRUE(answer.startsWith("HTTP/1.1 101")) << answer.constData();
    // A masked text frame of 1 GiB (a 64-bit length), sent in pieces until the server closes the
    // connection or 64 MiB are in.
    QByteArray header("\x81\xff", 2);
    const quint64 length = 1ULL << 30;
    for (int shift = 56; shift >= 0; shift -= 8)
        header.append(char((length >> shift) & 0xff));
    socket.write(header + QByteArray(4, '\0'));
    const QByteArray piece(256 * 1024, 'a');
    qint64 sent = 0;
    constexpr qint64 kGiveUpAfter = 64LL * 1024 * 1024;
    while (sent < kGiveUpAfter && socket.state() == QAbstractSocket::ConnectedState) {
        sent += socket.write(piece);
        socket.waitForBytesWritten(1000);
    }
    EXPECT_TRUE(PushConnection::waitFor([&] {
        socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_LT(sent, kGiveUpAfter);

    PushConnection connection(sandbox.pushUrl());
    EXPECT_TRUE(connection.registerAs("after-the-offender", "alias_1", {})) << "the channel goes on";
}

TEST(PushChannelTest, ANotificationReachesEveryConnectionOfItsAliasOnly)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    PushConnection phone(sandbox.pushUrl());
    PushConnection tablet(sandbox.pushUrl());
    PushConnection stranger(sandbox.pushUrl());
    ASSERT_TRUE(phone.registerAs("0a1b2c3d", "velunto_demo", {"user", "beijing"}));
    ASSERT_TRUE(tablet.registerAs("0a1b2c3e", "velunto_demo", {}));
    ASSERT_TRUE(stranger.registerAs("0a1b2c3f", "someone_else", {}));
    EXPECT_EQ(phone.frames.first(), (QJsonObject{{"type", "registered"},
                                                 {"device_token", "0a1b2c3d"},
                                                 {"alias", "velunto_demo"},
                                                 {"tags", QJsonArray{"user", "beijing"}}}));

    const QJsonObject payload{
        {"aps", QJsonObject{{"alert", QStringLiteral("您的任务审核通过了")}, {"badge", 1}}},
        {"_j_msgid", "123"},
        {"businessType", "task_spread"},
        {"businessId", "1001"},
        {"stepUrl", sandbox.apiBase() + "/Task/Step/id/1001"}};
    EXPECT_EQ(sandbox.pushToAlias("velunto_demo", payload), 2);
    ASSERT_TRUE(
        PushConnection::waitFor([&] { return phone.frames.size() == 2 && tablet.frames.size() == 2; }));
    EXPECT_EQ(phone.frames.last(), (QJsonObject{{"type", "notification"}, {"payload", payload}}));
    EXPECT_EQ(stranger.frames.size(), 1);
}

TEST(PushChannelTest, ADeviceTokensBindingOutlastsItsConnection)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    {
        PushConnection before(sandbox.pushUrl());
        ASSERT_TRUE(before.registerAs("0a1b2c3d", "velunto_demo", {"user"}));
    }
    // A later connection of the same device that names only its token is still bound.
    PushConnection after(sandbox.pushUrl());
    ASSERT_TRUE(after.send({{"type", "register"}, {"device_token", "0a1b2c3d"}}));
    EXPECT_EQ(after.frames.last(), (QJsonObject{{"type", "registered"},
                                                {"device_token", "0a1b2c3d"},
                                                {"alias", "velunto_demo"},
                                                {"tags", QJsonArray{"user"}}}));
    EXPECT_EQ(sandbox.pushToAlias("velunto_demo", {{"aps", QJsonObject{{"alert", "hi"}}}}), 1);
    ASSERT_TRUE(PushConnection::waitFor([&] { return after.frames.size() == 2; }));
    EXPECT_EQ(after.frames.last().value("type"), "notification");

    // A registration without a token binds nothing; one that names an alias moves the device.
    ASSERT_TRUE(after.send({{"type", "register"}, {"alias", "velunto_demo"}}));
    EXPECT_EQ(after.frames.last().value("type"), "error");
    ASSERT_TRUE(after.registerAs("0a1b2c3d", "someone_else", {}));
    EXPECT_EQ(sandbox.pushToAlias("velunto_demo", {{"aps", QJsonObject{{"alert", "hi"}}}}), 0);
}

TEST(OperatorTest, AReviewedStepRaisesTheTaskPromptFlags)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString token = client.login("13800138003", "linxi666").value("access_token").toString();
    const auto flags = [&] {
        return client.post(sandbox.apiBase() + "/Prompt/TaskPrompt", {{"access_token", token}})
            .json()
            .value("data")
            .toObject();
    };
    EXPECT_EQ(flags().value("all").toString(), "N");
    ASSERT_TRUE(sandbox.rejectStep("13800138003", 10012, QStringLiteral("截图不完整")));
    EXPECT_EQ(flags(),
              (QJsonObject{{"all", "Y"}, {"in", "N"}, {"wait", "N"}, {"reject", "Y"}, {"done", "N"}}));
    ASSERT_TRUE(sandbox.passStep("13800138003", 10012));
    EXPECT_EQ(flags().value("done").toString(), "Y");
    EXPECT_EQ(flags().value("reject").toString(), "N");
    EXPECT_FALSE(sandbox.passStep("13800138003", 99999)) << "no such step";
    EXPECT_TRUE(sandbox.setBalance("13800138003", "12.50"));
    EXPECT_FALSE(sandbox.setBalance("13800138003", "12.505"));
}

} // namespace
} // namespace velunto::testing
