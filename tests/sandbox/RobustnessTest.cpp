#include "sandbox/SandboxClient.h"
#include "support/EventWait.h"
#include "support/SandboxProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace velunto::testing {
namespace {

// Every account path with every field it reads, filled with hostile values: the server answers each one
// (never a 5xx, never a dropped connection), the tables stay intact and the demo user can still log in.
TEST(RobustnessTest, HostileFieldValuesAreAnsweredAndChangeNothing)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                              .value("access_token")
                              .toString();
    const QStringList hostile{"' OR '1'='1",
                              "13800138000'; DROP TABLE users;--",
                              "\" OR 1=1 --",
                              "%00\\0",
                              QString(5000, QLatin1Char('x')),
                              QStringLiteral("名字😀"),
                              ""};
    const QList<QPair<QString, QStringList>> paths{
        {sandbox.secureApiBase() + "/site/login",
         {"client_id", "client_secret", "response_type", "username", "password"}},
        {sandbox.apiBase() + "/site/GetAccessToken?", {"client_id", "client_secret", "grant_type", "code"}},
        {sandbox.apiBase() + "/ShortMessage/Reg?", {"client_id", "client_secret", "tel"}},
        {sandbox.apiBase() + "/site/Registered?",
         {"client_id", "client_secret", "password", "messageCode", "tel"}},
        {sandbox.apiBase() + "/ShortMessage/ForgetPassword?", {"client_id", "client_secret", "tel"}},
        {sandbox.apiBase() + "/User/ForgetPassword?",
         {"client_id", "client_secret", "messageCode", "password", "tel"}},
        {sandbox.apiBase() + "/User/ResetPassword?", {"access_token", "newPassword"}},
        {sandbox.apiBase() + "/User/GetUserInfo?", {"access_token"}},
        {sandbox.apiBase() + "/User/Perfect?",
         {"access_token", "nick_name", "avatar", "sex", "age_block", "identity", "location", "birthday"}},
        {sandbox.apiBase() + "/Prompt/TaskPrompt", {"access_token"}},
    };
    for (const auto &[url, names] : paths) {
        for (const QString &value : hostile) {
            Fields fields;
            for (const QString &name : names)
                fields.append(qMakePair(name, value));
            const HttpResult reply = client.post(url, fields);
            EXPECT_GE(reply.status, 200) << url.toStdString();
            EXPECT_LT(reply.status, 500) << url.toStdString() << " " << value.left(40).toStdString();
        }
    }
    EXPECT_TRUE(
        client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword).contains("access_token"));
    EXPECT_EQ(client.get(sandbox.apiBase() + "/User/GetUserInfo?access_token=" + token).status, 200);
}

TEST(RobustnessTest, MalformedAndOversizedBodiesAreRefused)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString api = sandbox.apiBase();
    struct Case
    {
        const char *name;
        QString url;
        QByteArray body;
        QByteArray contentType;
    };
    const Case cases[] = {
        {"broken percent escapes", api + "/site/GetAccessToken?", "code=%ZZ%&&==&%",
         "application/x-www-form-urlencoded"},
        {"JSON instead of a form", api + "/Prompt/TaskPrompt", "{\"access_token\": [1,2]}",
         "application/json"},
        {"multipart without a boundary", api + "/upload", "--x\r\n", "multipart/form-data"},
        {"multipart cut short", api + "/upload",
         "--b\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\nab",
         "multipart/form-data; boundary=b"},
        {"binary", api + "/User/Perfect?", QByteArray("\x00\xff\xfe\x01", 4),
         "application/x-www-form-urlencoded"},
        {"unknown path", api + "/no/such/path", "", "text/plain"},
    };
    for (const Case &testCase : cases) {
        const HttpResult reply = client.postRaw(testCase.url, testCase.body, testCase.contentType);
        EXPECT_GE(reply.status, 400) << testCase.name;
        EXPECT_LT(reply.status, 500) << testCase.name;
    }
    const HttpResult huge = client.postRaw(api + "/User/Perfect?", QByteArray(9 * 1024 * 1024, 'a'),
                                           "application/x-www-form-urlencoded");
    EXPECT_EQ(huge.status, 413);
    EXPECT_TRUE(
        client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword).contains("access_token"));
}

using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

// Opens count connections to url's host and port that send nothing, as a port scan does.
Sockets openIdle(const QUrl &url, int count)
{
    Sockets sockets;
    for (int index = 0; index < count; ++index) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(url.host(), quint16(url.port()));
        if (!sockets.back()->waitForConnected(5000))
            return {};
    }
    return sockets;
}

bool allClosed(const Sockets &sockets)
{
    return std::all_of(sockets.begin(), sockets.end(), [](const auto &socket) {
        return socket->state() == QAbstractSocket::UnconnectedState;
    });
}

bool loginWorks(const SandboxProcess &sandbox)
{
    SandboxClient client(sandbox);
    return !client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                .value("access_token")
                .toString()
                .isEmpty();
}

TEST(RobustnessTest, HandshakesThatNeverStartNeitherKeepALoginOutNorStopTheListener)
{
    // Held for longer than a login waits: the login gets in beside them.
    {
        SandboxProcess sandbox({"--handshake-timeout-ms", "60000"});
        ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
        const Sockets idle = openIdle(QUrl(sandbox.secureApiBase()), 100);
        ASSERT_EQ(idle.size(), 100u);
        EXPECT_TRUE(loginWorks(sandbox));
    }
    // Their handshakes time out and the server closes them; it goes on accepting.
    SandboxProcess sandbox({"--handshake-timeout-ms", "300"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const Sockets idle = openIdle(QUrl(sandbox.secureApiBase()), 100);
    ASSERT_EQ(idle.size(), 100u);
    EXPECT_TRUE(waitFor([&] { return allClosed(idle); }, 30000));
    EXPECT_TRUE(loginWorks(sandbox));
}

// Past the cap of handshakes in progress, the oldest are closed: a login after hundreds of stalled ones
// is served while they would still be waiting.
TEST(RobustnessTest, HundredsOfStalledHandshakesNeitherKeepALoginOutNorAllStayOpen)
{
    SandboxProcess sandbox({"--handshake-timeout-ms", "600000"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const Sockets idle = openIdle(QUrl(sandbox.secureApiBase()), 600);
    ASSERT_EQ(idle.size(), 600u);
    EXPECT_TRUE(loginWorks(sandbox));
    // At most 128 from one address stay in their handshake.
    const auto open = [&] {
        return std::count_if(idle.begin(), idle.end(), [](const auto &socket) {
            socket->readAll();
            return socket->state() != QAbstractSocket::UnconnectedState;
        });
    };
    EXPECT_TRUE(waitFor([&] { return open() <= 128; }, 30000)) << open();
}

// Sends raw bytes to the plain port and reads until the sandbox closes the connection (or 10 s pass
// without a byte).
QByteArray exchangeUntilClosed(const SandboxProcess &sandbox, const QByteArray &request)
{
    const QUrl api(sandbox.apiBase());
    QTcpSocket socket;
    socket.connectToHost(api.host(), quint16(api.port()));
    if (!socket.waitForConnected(5000))
        return "not connected";
    socket.write(request);
    QByteArray reply;
    while (socket.state() != QAbstractSocket::UnconnectedState && socket.waitForReadyRead(10000))
        reply += socket.readAll();
    reply += socket.readAll();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        return "still open after: " + reply;
    return reply;
}

TEST(RobustnessTest, ConnectionsCloseWhenAskedOrWhenTheDeclaredBodyIsTooLarge)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    struct Case
    {
        const char *name;
        QByteArray request;
        QByteArray status;
    };
    const Case cases[] = {
        {"declared 100 MB body, never sent",
         "POST /upload HTTP/1.1\r\nHost: a\r\nContent-Type: text/plain\r\nContent-Length: "
         "104857600\r\n\r\nabc",
         " 413 "},
        {"Connection: close",
         "GET /cdn/seed_avatar_xiaowei.png HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", " 200 "},
        {"HTTP/1.0", "GET /cdn/seed_avatar_xiaowei.png HTTP/1.0\r\nHost: a\r\n\r\n", " 200 "},
    };
    for (const Case &testCase : cases) {
        const QByteArray reply = exchangeUntilClosed(sandbox, testCase.request);
        EXPECT_TRUE(reply.startsWith("HTTP/1.") &&
                    reply.left(reply.indexOf("\r\n")).contains(testCase.status))
            << testCase.name << ": " << reply.left(200).constData();
    }
    const QJsonObject refused = sandbox.requests("/upload").value(0);
    EXPECT_EQ(refused.value("status").toInt(), 413);
    EXPECT_EQ(refused.value("body_size").toInteger(), 104857600);
    EXPECT_TRUE(loginWorks(sandbox));
}

TEST(RobustnessTest, IdleConnectionsAreClosedAfterTheTimeOut)
{
    SandboxProcess sandbox({"--idle-timeout-ms", "300"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    // One that never sends, one that stops after a request answered on a kept-alive connection.
    Sockets idle = openIdle(QUrl(sandbox.apiBase()), 2);
    ASSERT_EQ(idle.size(), 2u);
    idle.back()->write("GET /cdn/seed_avatar_xiaowei.png HTTP/1.1\r\nHost: a\r\n\r\n");
    ASSERT_TRUE(idle.back()->waitForReadyRead(10000));
    EXPECT_TRUE(idle.back()->readAll().startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(waitFor([&] { return allClosed(idle); }, 30000));
}

// How many whole replies (status line, headers and a Content-Length body) a stream of replies holds.
int completeReplies(const QByteArray &stream)
{
    int replies = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype headEnd = stream.indexOf("\r\n\r\n", start);
        if (headEnd < 0)
            return replies;
        const QByteArray head = stream.mid(start, headEnd - start).toLower();
        const qsizetype field = head.indexOf("content-length:");
        const qsizetype fieldEnd = head.indexOf("\r\n", field);
        const qint64 length =
            field < 0
                ? 0
                : head.mid(field + 15, fieldEnd < 0 ? -1 : fieldEnd - field - 15).trimmed().toLongLong();
        if (stream.size() < headEnd + 4 + length)
            return replies;
        ++replies;
        start = headEnd + 4 + length;
    }
}

qsizetype stillOpen(const Sockets &sockets)
{
    return std::count_if(sockets.begin(), sockets.end(), [](const auto &socket) {
        socket->readAll();
        return socket->state() != QAbstractSocket::UnconnectedState;
    });
}

// A request whose bytes come one at a time is cut once the deadline after its first byte has passed, though
// it is never quiet for long; a connection that sends whole requests goes on for as long as it likes.
TEST(RobustnessTest, ARequestTrickledInIsCutAtItsDeadlineWhileWholeRequestsKeepTheirConnection)
{
    constexpr int kDeadlineMs = 500;
    SandboxProcess sandbox({"--request-timeout-ms", QString::number(kDeadlineMs)});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const Sockets pair = openIdle(QUrl(sandbox.apiBase()), 2);
    ASSERT_EQ(pair.size(), 2u);
    QTcpSocket &slow = *pair.front();
    QTcpSocket &whole = *pair.back();

    QElapsedTimer sinceFirstByte;
    sinceFirstByte.start();
    slow.write("POST /site/login HTTP/1.1\r\nHost: a\r\nX-Slow: ");
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, &slow, [&slow] { slow.write("a"); });
    trickle.start(50);

    const QByteArray request = "GET /no/such/path HTTP/1.1\r\nHost: a\r\n\r\n";
    QByteArray replies;
    int answered = 0;
    QObject::connect(&whole, &QIODevice::readyRead, &whole, [&] {
        replies += whole.readAll();
        const int complete = completeReplies(replies);
        if (complete > answered) {
            answered = complete;
            whole.write(request);
        }
    });
    whole.write(request);

    ASSERT_TRUE(waitFor([&] { return slow.state() == QAbstractSocket::UnconnectedState; }, 30000));
    EXPECT_GE(sinceFirstByte.elapsed(), kDeadlineMs);
    trickle.stop();
    const int answeredAtTheCut = answered;
    EXPECT_GT(answeredAtTheCut, 1);
    EXPECT_TRUE(waitFor([&] { return answered > answeredAtTheCut; }, 30000));
    EXPECT_EQ(whole.state(), QAbstractSocket::ConnectedState);
}

// Past the connection cap, the connections that have waited longest for a request to arrive make way:
// a flood of idle and half-sent requests and stalled handshakes neither keeps a login out nor takes a
// request that is being answered.
TEST(RobustnessTest, AFloodBeyondTheConnectionCapLetsALoginThroughAndSparesRequestsBeingAnswered)
{
    constexpr int kCap = 40;
    SandboxProcess sandbox({"--max-connections", QString::number(kCap)});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const QString held = "/Prompt/TaskPrompt";
    ASSERT_TRUE(sandbox.setFault(held, QJsonObject{{"hold", true}}));
    const Sockets answering = openIdle(QUrl(sandbox.apiBase()), 1);
    ASSERT_EQ(answering.size(), 1u);
    answering.front()->write("POST /Prompt/TaskPrompt HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(waitFor([&] { return !sandbox.requests(held).isEmpty(); }));

    const Sockets flood = openIdle(QUrl(sandbox.apiBase()), 3 * kCap);
    ASSERT_EQ(flood.size(), size_t(3 * kCap));
    for (size_t index = 0; index < flood.size(); index += 2)
        flood[index]->write("POST /site/login HTTP/1.1\r\nHost: a\r\n");
    const Sockets handshakes = openIdle(QUrl(sandbox.secureApiBase()), kCap);
    ASSERT_EQ(handshakes.size(), size_t(kCap));

    EXPECT_TRUE(loginWorks(sandbox));
    EXPECT_TRUE(waitFor([&] { return stillOpen(flood) + stillOpen(handshakes) <= kCap; }, 30000))
        << stillOpen(flood) << " + " << stillOpen(handshakes);
    EXPECT_EQ(sandbox.release(held), 1);
    QByteArray reply;
    EXPECT_TRUE(waitFor(
        [&] {
            reply += answering.front()->readAll();
            return completeReplies(reply) == 1;
        },
        30000));
    // The held answer (the path asks for a token, which this request has not got).
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 401")) << reply.left(100).constData();
}

// Sets the soft limit of open files of this process (and so of the processes it starts) for a while.
class SoftOpenFileLimit
{
public:
    explicit SoftOpenFileLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(soft, m_saved.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~SoftOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    SoftOpenFileLimit(const SoftOpenFileLimit &) = delete;
    SoftOpenFileLimit &operator=(const SoftOpenFileLimit &) = delete;

    rlim_t hard() const { return m_saved.rlim_max; }

private:
    rlimit m_saved = {};
};

// Started with a soft limit of 256 open files below a far higher hard one (as many systems start
// processes), the sandbox takes the hard limit: 300 connections neither fill its file table nor keep a
// login out.
TEST(RobustnessTest, TheSandboxRaisesItsOpenFileLimitSoAFloodDoesNotFillIt)
{
    std::unique_ptr<SandboxProcess> sandbox;
    rlim_t hard = 0;
    {
        const SoftOpenFileLimit lowered(256);
        hard = lowered.hard();
        if (hard != RLIM_INFINITY && hard < 2048) {
            GTEST_SKIP() << "the hard limit of open files is only " << hard;
        }
        sandbox = std::make_unique<SandboxProcess>();
    }
    ASSERT_TRUE(sandbox->isReady()) << sandbox->errorText().toStdString();
    QFile readyFile(sandbox->dataDir() + "/ready.json");
    ASSERT_TRUE(readyFile.open(QIODevice::ReadOnly));
    const QJsonObject connections =
        QJsonDocument::fromJson(readyFile.readAll()).object().value("connections").toObject();
    if (hard != RLIM_INFINITY) {
        EXPECT_EQ(connections.value("open_files").toInteger(), qint64(hard));
    }

    const Sockets flood = openIdle(QUrl(sandbox->apiBase()), 300);
    ASSERT_EQ(flood.size(), 300u);
    for (const auto &socket : flood)
        socket->write("POST /site/login HTTP/1.1\r\nHost: a\r\n");
    EXPECT_TRUE(loginWorks(*sandbox));
}

TEST(RobustnessTest, WhatAllConnectionsBufferIsBounded)
{
    SandboxProcess sandbox({"--max-buffered-bytes", "1000000"});
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    // Three bodies of 600 KB (each under the body limit) that never finish: together over the bound.
    Sockets slow = openIdle(QUrl(sandbox.apiBase()), 3);
    ASSERT_EQ(slow.size(), 3u);
    for (const auto &socket : slow) {
        socket->write("POST /User/Perfect HTTP/1.1\r\nHost: a\r\nContent-Type: text/plain\r\n"
                      "Content-Length: 600000\r\n\r\n");
        socket->write(QByteArray(500000, 'a'));
    }
    EXPECT_TRUE(waitFor(
        [&] {
            return std::any_of(slow.begin(), slow.end(), [](const auto &socket) {
                return socket->state() == QAbstractSocket::UnconnectedState;
            });
        },
        30000));
    slow.clear();
    // What the cut and the closed connections held is free again.
    EXPECT_TRUE(loginWorks(sandbox));
    SandboxClient client(sandbox);
    EXPECT_GT(client
                  .postRaw(sandbox.apiBase() + "/ShortMessage/Reg?", QByteArray(700000, 'a'),
                           "application/x-www-form-urlencoded")
                  .status,
              0);
}

// Logins hash their passwords on worker threads: a request that comes after a burst of logins is answered
// without waiting for them all (hashed on the server's own thread, it waits for every one). The margin
// leaves room for a busy machine, where the server's thread and its workers share few cores.
TEST(RobustnessTest, ABurstOfLoginsDoesNotHoldUpOtherRequests)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    constexpr int kLogins = 32;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(sandbox.caFile());
    // One manager each: one connection each, all logins in flight at once. One phone has only as many
    // checks at once as it has tries, so each login is for a phone of its own (without an account: a
    // stand-in password is hashed for it all the same).
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    int loginsSent = 0;
    int loginsDone = 0;
    int loginsDoneBeforeTheOther = -1;
    for (int index = 0; index < kLogins; ++index) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        QNetworkRequest request{QUrl(sandbox.secureApiBase() + "/site/login")};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setSslConfiguration(tls);
        const QString phone = QStringLiteral("139000%1").arg(index, 5, 10, QLatin1Char('0'));
        QNetworkReply *reply =
            managers.back()->post(request, SandboxClient::formBody(client.loginForm(phone, "guess-1234")));
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&, reply](qint64 sent, qint64 total) {
            if (total > 0 && sent == total && !reply->property("sent").toBool()) {
                reply->setProperty("sent", true);
                ++loginsSent;
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            ++loginsDone;
        });
    }
    ASSERT_TRUE(waitFor([&] { return loginsSent == kLogins; }, 30000));
    QNetworkAccessManager other;
    QNetworkReply *cheap = other.get(QNetworkRequest(QUrl(sandbox.cdnBase() + "/seed_avatar_xiaowei.png")));
    QObject::connect(cheap, &QNetworkReply::finished, cheap, [&] { loginsDoneBeforeTheOther = loginsDone; });
    ASSERT_TRUE(waitFor([&] { return loginsDone == kLogins && loginsDoneBeforeTheOther >= 0; }, 60000));
    EXPECT_LT(loginsDoneBeforeTheOther, kLogins * 3 / 4);
}

} // namespace
} // namespace velunto::testing
