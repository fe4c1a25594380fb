/*
 * Checks that HttpClient and FormPostClient instances share one keep-alive connection across
 * clients, that ProcessReset::resetAll closes it, and that cancelling one client leaves another
 * client's requests running. KeepAliveServer counts accepted connections and answered requests, so
 * reuse can be told apart from reconnecting. The fixture resets the process before each test and
 * keeps a VirtualClock alive for the whole test.
 */
#include "TakeHttpRequest.h"
#include "support/CannedHttpServer.h"
#include "support/GetAndWait.h"

#include "platform/foundation/ProcessReset.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/net/FormPostClient.h"
#include "platform/net/FormPostClientDelegate.h"
#include "platform/net/FormRequest.h"
#include "platform/net/HttpClient.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace velunto;
using velunto::net::HttpClient;
using velunto::net::HttpResult;
using velunto::testing::getAndWait;

namespace {

// An HTTP/1.1 server that keeps every connection open and answers each request on it with "{}", counting
// the connections it accepted.
class KeepAliveServer
{
public:
    KeepAliveServer()
    {
        // Sockets from nextPendingConnection are children of m_server and are never closed here,
        // so each connection stays open until the server goes.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    int connections() const { return m_connections; }
    int answered() const { return m_answered; }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Answers each complete request takeHttpRequest finds in the buffer, so several requests
        // arriving in one read each get a reply.
        while (velunto::testing::takeHttpRequest(buffer)) {
            ++m_answered;
            // Content-Length 2 matches the body {} and no Connection: close is sent, so the client
            // may keep the connection for its next request.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_connections = 0;
    int m_answered = 0;
};

// Counts both outcomes, so a wait can end on either one and then check which one came.
class FinishedDelegate : public net::FormPostClientDelegate
{
public:
    void requestFinished(net::FormRequest *) override { ++finished; }
    void requestFailed(net::FormRequest *) override { ++failed; }
    int finished = 0;
    int failed = 0;
};

class SharedConnectionTest : public ::testing::Test
{
protected:
    // Each test starts without a connection left open by an earlier one.
    void SetUp() override { foundation::ProcessReset::resetAll(); }

    foundation::VirtualClock clock;
};

} // namespace

TEST_F(SharedConnectionTest, ANewClientSendsOverTheConnectionAnEarlierClientOpened)
{
    KeepAliveServer server;
    {
        // The first screen's client, gone before the next one asks.
        HttpClient first;
        // first is destroyed at the closing brace, so any reuse below must come through something
        // the clients share.
        const std::optional<HttpResult> answer = getAndWait(first, server.url("/first"));
        ASSERT_TRUE(answer && answer->succeeded)
            << (answer ? answer->errorString.toStdString() : "no answer");
    }
    HttpClient second;
    const std::optional<HttpResult> answer = getAndWait(second, server.url("/second"));
    ASSERT_TRUE(answer && answer->succeeded);

    // The form path goes the same way.
    net::FormPostClient forms;
    FinishedDelegate delegate;
    net::FormRequest *request = forms.request(QUrl(server.url("/form")));
    request->addValue("k", "v");
    request->setDelegate(&delegate);
    request->start();
    // Waits for either outcome, so a failure shows up as a failed expectation rather than a
    // time-out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.finished + delegate.failed > 0; }, 10000));
    EXPECT_EQ(delegate.finished, 1);

    EXPECT_EQ(server.answered(), 3);
    // Three requests from three clients over one connection: the second HttpClient and the form
    // client both reused the first one's connection.
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(SharedConnectionTest, TheProcessResetLeavesNoConnectionOpen)
{
    KeepAliveServer server;
    HttpClient client;
    ASSERT_TRUE(getAndWait(client, server.url("/before")));
    // The reset between the two requests forces the second onto a new connection, even from the
    // same client.
    foundation::ProcessReset::resetAll();
    ASSERT_TRUE(getAndWait(client, server.url("/after")));
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(SharedConnectionTest, CancellingOneClientLeavesTheOthersRequestsRunning)
{
    CannedHttpServer server;
    server.setReply("/held", {200, "application/json", R"({"ok":1})"});
    // All four requests below wait at the server on this held path.
    server.hold("/held");
    HttpClient cancelled;
    HttpClient running;
    net::FormPostClient cancelledForms;
    net::FormPostClient runningForms;
    FinishedDelegate cancelledDelegate;
    FinishedDelegate runningDelegate;
    int cancelledAnswers = 0;
    std::optional<HttpResult> runningAnswer;
    cancelled.get(server.url("/held"), nullptr, [&](const HttpResult &) { ++cancelledAnswers; });
    running.get(server.url("/held"), nullptr, [&](const HttpResult &r) { runningAnswer = r; });
    for (auto [forms, delegate] :
         {std::pair{&cancelledForms, &cancelledDelegate}, std::pair{&runningForms, &runningDelegate}}) {
        net::FormRequest *request = forms->request(QUrl(server.url("/held")));
        request->setDelegate(delegate);
        request->start();
    }
    // Two GETs and two form posts, all in flight before any cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received().size() == 4; }, 10000));

    // Cancels the first HttpClient and the first FormPostClient; each running client keeps its
    // single request.
    cancelled.cancelAll();
    cancelledForms.cancelAll();
    EXPECT_TRUE(cancelled.requests().isEmpty());
    EXPECT_TRUE(cancelledForms.requests().isEmpty());
    EXPECT_EQ(running.requests().size(), 1);
    EXPECT_EQ(runningForms.requests().size(), 1);

    // Releasing sends the held answers; the cancelled requests must still run neither their
    // completion nor their delegate.
    server.release("/held");
    ASSERT_TRUE(QTest::qWaitFor([&] { return runningAnswer && runningDelegate.finished == 1; }, 10000));
    EXPECT_TRUE(runningAnswer->succeeded);
    EXPECT_EQ(cancelledAnswers, 0);
    EXPECT_EQ(cancelledDelegate.finished + cancelledDelegate.failed, 0);
}
