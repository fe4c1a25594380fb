#include "support/CannedHttpServer.h"

#include "platform/foundation/VirtualClock.h"
#include "platform/net/FormPostClient.h"
#include "platform/net/FormPostClientDelegate.h"
#include "platform/net/FormRequest.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/ReplySizeLimit.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace velunto;
using velunto::net::HttpClient;
using velunto::net::HttpError;
using velunto::net::HttpResult;

namespace {

// Answers every request with a chunked body of `total` bytes, written as fast as the connection takes it,
// and counts what it managed to send before the client closed the connection.
class ChunkedFlood : public QObject
{
public:
    explicit ChunkedFlood(qint64 total, const QByteArray &contentType = "application/json")
        : m_total(total), m_contentType(contentType)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }

    qint64 sent = 0;
    int closedEarly = 0;

private:
    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        auto *request = new QByteArray;
        auto *left = new qint64(m_total);
        const auto pump = [this, socket, left] {
            static const QByteArray chunk =
                QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, '7') + "\r\n";
            while (*left > 0 && socket->bytesToWrite() < 256 * 1024 &&
                   socket->state() == QAbstractSocket::ConnectedState) {
                socket->write(chunk);
                *left -= 64 * 1024;
                sent += 64 * 1024;
            }
            if (*left <= 0 && socket->bytesToWrite() == 0)
                socket->write("0\r\n\r\n");
        };
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request, pump] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType +
                          "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
            pump();
        });
        connect(socket, &QTcpSocket::bytesWritten, this, pump);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, request, left] {
            if (*left > 0)
                ++closedEarly;
            delete request;
            delete left;
            socket->deleteLater();
        });
    }

    QTcpServer m_server;
    qint64 m_total;
    QByteArray m_contentType;
};

class Delegate : public net::FormPostClientDelegate
{
public:
    void requestFinished(net::FormRequest *request) override { ended(request, true); }
    void requestFailed(net::FormRequest *request) override { ended(request, false); }
    void ended(net::FormRequest *request, bool succeeded)
    {
        finished = succeeded;
        error = request->errorString();
        done = true;
    }
    bool done = false;
    bool finished = false;
    QString error;
};

class GuardedNetworkAccessManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { net::ReplySizeLimit::setMaxBytes(kLimit); }
    void TearDown() override { net::ReplySizeLimit::setMaxBytes(0); }

    static constexpr qint64 kLimit = 1024 * 1024;
    // Far more than the limit, and than what sits in the sockets' buffers and one read of each side.
    static constexpr qint64 kFlood = 512 * 1024 * 1024;
    static constexpr qint64 kMostSentBeforeTheClose = 24 * 1024 * 1024;
    foundation::VirtualClock clock;
};

} // namespace

// A reply of unannounced length is dropped as its bytes pass the limit, on every request path: the
// connection closes long before the body ends, and the request fails as any other.
TEST_F(GuardedNetworkAccessManagerTest, ChunkedRepliesAreDroppedAsTheyPassTheLimit)
{
    {
        ChunkedFlood flood(kFlood);
        HttpClient client;
        std::optional<HttpResult> result;
        client.get(flood.url("/list"), nullptr, [&](const HttpResult &r) { result = r; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result && flood.closedEarly == 1; }, 20000));
        EXPECT_FALSE(result->succeeded);
        EXPECT_EQ(result->error, HttpError::TooLarge);
        EXPECT_TRUE(result->body.isEmpty());
        EXPECT_LT(flood.sent, kMostSentBeforeTheClose);
    }
    {
        ChunkedFlood flood(kFlood);
        net::FormPostClient client;
        Delegate delegate;
        net::FormRequest *request = client.request(QUrl(flood.url("/form")));
        request->setDelegate(&delegate);
        request->addValue("a", "1");
        request->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.done && flood.closedEarly == 1; }, 20000));
        EXPECT_FALSE(delegate.finished);
        EXPECT_TRUE(delegate.error.contains("larger than")) << delegate.error.toStdString();
        EXPECT_LT(flood.sent, kMostSentBeforeTheClose);
    }
    {
        ChunkedFlood flood(kFlood, "image/png");
        QTemporaryDir cacheDir;
        net::ImageLoader loader(cacheDir.path());
        QObject target;
        std::optional<QImage> loaded;
        loader.load(
            QUrl(flood.url("/huge.png")), &target, QImage(), [](const QImage &) {},
            [&](const QImage &image, const QUrl &) { loaded = image; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded && flood.closedEarly == 1; }, 20000));
        EXPECT_TRUE(loaded->isNull());
        EXPECT_LT(flood.sent, kMostSentBeforeTheClose);
        EXPECT_EQ(loader.diskCacheSize(), 0);
    }
}

// A certificate that names its hosts speaks for those only, whatever its subject's name; one that names
// none is still checked against its subject by the TLS library.
TEST_F(GuardedNetworkAccessManagerTest, ACertificateNamingOtherHostsIsRefusedBeforeTheRequestGoesOut)
{
    const CannedHttpServer::Certificate elsewhere(QStringLiteral("DNS:elsewhere.example,IP:10.9.8.7"));
    ASSERT_TRUE(elsewhere.isValid()) << elsewhere.error().toStdString();
    CannedHttpServer server(elsewhere.serverConfiguration());
    server.setReply("/user", "application/json", R"({"status":true})");
    HttpClient client;
    client.setCaFile(elsewhere.certificatePath());
    std::optional<HttpResult> result;
    client.post(server.url("/user"), {{"password", "secret"}}, nullptr,
                [&](const HttpResult &r) { result = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
    EXPECT_FALSE(result->succeeded);
    EXPECT_EQ(result->error, HttpError::Transport);
    EXPECT_EQ(server.requestCount("/user"), 0);

    net::FormPostClient forms;
    forms.setCaFile(elsewhere.certificatePath());
    Delegate delegate;
    net::FormRequest *request = forms.request(QUrl(server.url("/user")));
    request->setDelegate(&delegate);
    request->addValue("password", "secret");
    request->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.done; }, 20000));
    EXPECT_FALSE(delegate.finished);
    EXPECT_EQ(server.requestCount("/user"), 0);

    // The rule itself, name by name.
    const CannedHttpServer::Certificate named(
        QStringLiteral("DNS:API.Example.com,DNS:*.example.org,IP:127.0.0.1"));
    const CannedHttpServer::Certificate wild(QStringLiteral("DNS:*.com,DNS:*.0.0.1"));
    ASSERT_TRUE(named.isValid() && wild.isValid()) << named.error().toStdString();
    const struct
    {
        const CannedHttpServer::Certificate &certificate;
        const char *host;
        bool names;
    } cases[] = {
        {named, "api.example.com", true},    {named, "x.example.org", true},
        {named, "a.b.example.org", false},   {named, "example.org", false},
        {named, "other.example.com", false}, {named, "127.0.0.1", true},
        {named, "127.0.0.2", false},         {wild, "example.com", false},
        {wild, "127.0.0.1", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(net::GuardedNetworkAccessManager::certificateNamesHost(
                      c.certificate.serverConfiguration().localCertificate(), QString::fromLatin1(c.host)),
                  c.names)
            << c.host;
    }
}
