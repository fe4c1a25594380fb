#include "TakeHttpRequest.h"
#include "support/CannedHttpServer.h"

#include "platform/foundation/ProcessReset.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/net/FormPostClient.h"
#include "platform/net/FormPostClientDelegate.h"
#include "platform/net/FormRequest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TrustStore.h"

#include <QHostAddress>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace velunto;
using velunto::net::HttpClient;
using velunto::net::HttpResult;

namespace certificate_host_check_test {

// An HTTPS server that keeps every connection open and answers each request on it with "{}", recording the
// request lines and bodies it read and counting the handshakes it finished.
class KeepAliveTlsServer
{
public:
    explicit KeepAliveTlsServer(const QSslConfiguration &tls)
    {
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
        QObject::connect(
            &m_server, &QSslServer::startedEncryptionHandshake, &m_server, [this](QSslSocket *socket) {
                QObject::connect(socket, &QSslSocket::encrypted, socket, [this] { ++m_handshakes; });
            });
        m_server.listen(QHostAddress::LocalHost);
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // What every request carried: its request line and its body.
    const QByteArrayList &received() const { return m_received; }
    int handshakes() const { return m_handshakes; }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        while (const std::optional<QByteArray> request = velunto::testing::takeHttpRequest(buffer)) {
            m_received << *request;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
        }
    }

    QSslServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QByteArrayList m_received;
    int m_handshakes = 0;
};

class Delegate : public net::FormPostClientDelegate
{
public:
    void requestFinished(net::FormRequest *) override { ++finished; }
    void requestFailed(net::FormRequest *) override { ++failed; }
    int finished = 0;
    int failed = 0;
};

class CertificateHostCheckTest : public ::testing::Test
{
protected:
    void TearDown() override { foundation::ProcessReset::resetAll(); }

    // Sends `count` requests one after the other with the app's trust, as the app does: each POST carries a
    // secret. Returns how many succeeded.
    static int postInTurn(const KeepAliveTlsServer &server, int count)
    {
        HttpClient client;
        int succeeded = 0;
        for (int i = 0; i < count; ++i) {
            std::optional<HttpResult> result;
            client.post(server.url(QStringLiteral("/Task/List")), {{"access_token", "secret"}}, nullptr,
                        [&](const HttpResult &r) { result = r; });
            if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
                return -1;
            succeeded += result->succeeded ? 1 : 0;
        }
        return succeeded;
    }

    // Sends `count` requests at once, as the app does at launch. Returns how many succeeded.
    static int postTogether(const KeepAliveTlsServer &server, int count)
    {
        HttpClient client;
        int ended = 0;
        int succeeded = 0;
        for (int i = 0; i < count; ++i) {
            client.post(server.url(QStringLiteral("/Spread/BannerDataList")), {{"access_token", "secret"}},
                        nullptr, [&](const HttpResult &r) {
                            ++ended;
                            succeeded += r.succeeded ? 1 : 0;
                        });
        }
        return QTest::qWaitFor([&] { return ended == count; }, 20000) ? succeeded : -1;
    }

    foundation::VirtualClock clock;
};

} // namespace certificate_host_check_test

using certificate_host_check_test::CertificateHostCheckTest;
using certificate_host_check_test::KeepAliveTlsServer;

// A certificate whose alternative names name another host speaks not for ours, even when its subject's common
// name does: no request is ever sent over such a connection, neither the first nor any that follows, and the
// refused connection is never used again.
TEST_F(CertificateHostCheckTest, NoRequestGoesOverAConnectionWhoseCertificateNamesAnotherHost)
{
    const CannedHttpServer::Certificate elsewhere(QStringLiteral("DNS:elsewhere.example"));
    ASSERT_TRUE(elsewhere.isValid()) << elsewhere.error().toStdString();
    KeepAliveTlsServer server(elsewhere.serverConfiguration());
    net::TrustStore::setAppCaFile(elsewhere.certificatePath());

    EXPECT_EQ(postTogether(server, 4), 0);
    EXPECT_EQ(postInTurn(server, 3), 0);

    net::FormPostClient forms;
    certificate_host_check_test::Delegate delegate;
    for (int i = 0; i < 2; ++i) {
        net::FormRequest *request = forms.request(QUrl(server.url(QStringLiteral("/site/login"))));
        request->setDelegate(&delegate);
        request->addValue("client_secret", "secret");
        request->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.failed == i + 1; }, 20000));
    }
    EXPECT_EQ(delegate.finished, 0);
    EXPECT_TRUE(server.received().isEmpty()) << server.received().join('\n').toStdString();
}

// Browsers refuse a certificate that names no host in alternative names, whatever its common name says; a
// certificate that names ours serves request after request over one connection.
TEST_F(CertificateHostCheckTest, ACertificateWithoutAlternativeNamesIsRefusedAndAGoodOneServesInTurn)
{
    const CannedHttpServer::Certificate unnamed(QString{});
    ASSERT_TRUE(unnamed.isValid()) << unnamed.error().toStdString();
    {
        KeepAliveTlsServer server(unnamed.serverConfiguration());
        net::TrustStore::setAppCaFile(unnamed.certificatePath());
        EXPECT_EQ(postInTurn(server, 2), 0);
        EXPECT_TRUE(server.received().isEmpty()) << server.received().join('\n').toStdString();
    }

    const CannedHttpServer::Certificate named(QStringLiteral("IP:127.0.0.1"));
    ASSERT_TRUE(named.isValid()) << named.error().toStdString();
    KeepAliveTlsServer server(named.serverConfiguration());
    net::TrustStore::setAppCaFile(named.certificatePath());
    EXPECT_EQ(postInTurn(server, 3), 3);
    EXPECT_EQ(server.received().size(), 3);
    EXPECT_EQ(server.handshakes(), 1);
}
