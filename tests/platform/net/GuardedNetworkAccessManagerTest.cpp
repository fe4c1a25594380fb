/*
 * Checks the limits GuardedNetworkAccessManager puts on each of three request paths: HttpClient
 * posts, FormPostClient forms and ImageLoader pictures. The fixture sets ReplySizeLimit to 1 MiB
 * before each test and back to 0 after it. HostileChunkedServer then streams a chunked body of a
 * given size, or one without end, and counts how much it wrote and whether the client closed
 * early. The tests show that an oversized reply cuts its connection near the limit, that a reply
 * within the limit arrives whole despite the small read-ahead, and that a certificate must name
 * the host in its alternative names before anything is sent.
 */
#include "HostileChunkedServer.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace velunto;
using velunto::net::HttpClient;
using velunto::net::HttpError;
using velunto::net::HttpResult;

namespace {

// Keeps the last outcome and its error text; done tells the test that a callback arrived.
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
    // 400 MB, far past the 1 MiB limit.
    static constexpr qint64 kFlood = 400 * 1000 * 1000;
    // What the two ends' socket buffers hold, and what the network thread reads ahead of the client.
    static constexpr qint64 kMostWrittenPastTheLimit = 8 * 1024 * 1024;
    foundation::VirtualClock clock;
};

} // namespace

// A reply of unannounced length ends its connection as its bytes pass the limit, on every request path: the
// server, which writes as fast as it can and goes on after the abort, manages to write hardly more than the
// limit before the client closes the connection, be the body 400 MB or without end.
TEST_F(GuardedNetworkAccessManagerTest, ChunkedRepliesEndTheirConnectionAtTheLimit)
{
    enum class Path { Api, Form, Picture };
    const struct
    {
        const char *name;
        Path path;
        // Body length in bytes; 0 makes the server write without end.
        qint64 body;
    } cases[] = {
        {"api, 400 MB", Path::Api, kFlood},         {"api, endless", Path::Api, 0},
        {"form, 400 MB", Path::Form, kFlood},       {"form, endless", Path::Form, 0},
        {"picture, 400 MB", Path::Picture, kFlood}, {"picture, endless", Path::Picture, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Pictures are served as image/png so that ImageLoader takes the bytes as an image.
        HostileChunkedServer server(c.body, c.path == Path::Picture ? "image/png" : "application/json");
        std::optional<QString> error;
        HttpClient client;
        net::FormPostClient forms;
        Delegate delegate;
        QTemporaryDir cacheDir;
        net::ImageLoader loader(cacheDir.path());
        QObject target;
        switch (c.path) {
        case Path::Api:
            // TooLarge becomes a fixed string so the check below can tell it from any other
            // failure text.
            client.post(server.url("/list"), {{"a", "1"}}, nullptr, [&](const HttpResult &r) {
                error = r.error == HttpError::TooLarge ? QStringLiteral("too large") : r.errorString;
            });
            break;
        case Path::Form: {
            net::FormRequest *request = forms.request(QUrl(server.url("/form")));
            request->setDelegate(&delegate);
            request->addValue("a", "1");
            request->start();
            break;
        }
        case Path::Picture:
            loader.load(
                QUrl(server.url("/huge.png")), &target, QImage(), [](const QImage &) {},
                [&](const QImage &image, const QUrl &) {
                    error = image.isNull() ? "no picture" : "a picture";
                });
            break;
        }
        // Waits for the client to drop the connection before the body ends, which the server
        // counts as one early close.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.closedEarly() == 1; }, 30000))
            << "written: " << server.written();
        // Reading a 400 MB or endless body in full would break this bound; here the server must
        // stop below 1 MiB plus 8 MiB written.
        EXPECT_LT(server.written(), kLimit + kMostWrittenPastTheLimit);
        // Closing the connection and reporting the failure are separate events, so the outcome
        // gets its own wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return error || delegate.done; }, 10000));
        if (c.path == Path::Form) {
            EXPECT_FALSE(delegate.finished);
            // The form path reports the size failure only through its error text.
            EXPECT_TRUE(delegate.error.contains("larger than")) << delegate.error.toStdString();
        } else {
            EXPECT_EQ(*error, c.path == Path::Api ? "too large" : "no picture");
        }
        if (c.path == Path::Picture) {
            // Nothing of the cut-off picture is left in the disk cache.
            EXPECT_EQ(loader.diskCacheSize(), 0);
        }
    }
}

// The network thread reads only a little ahead of the client: a reply many times that size but within the
// limit still arrives whole on every path, the picture path included (its bytes go to the disk cache).
TEST_F(GuardedNetworkAccessManagerTest, RepliesLargerThanTheReadAheadButWithinTheLimitArriveWhole)
{
    // 14 × 64 KiB = 917,504 bytes, under the 1,048,576-byte limit; the static_assert also keeps it
    // above three read-aheads, so the reply takes several read rounds.
    constexpr qint64 kBody = 14 * 64 * 1024;
    static_assert(kBody > 3 * net::GuardedNetworkAccessManager::kReadAheadBytes && kBody < kLimit);
    {
        HostileChunkedServer server(kBody);
        HttpClient client;
        std::optional<HttpResult> result;
        client.post(server.url("/list"), {}, nullptr, [&](const HttpResult &r) { result = r; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
        EXPECT_NE(result->error, HttpError::TooLarge);
        EXPECT_EQ(result->body.size(), kBody);
    }
    {
        HostileChunkedServer server(kBody, "image/png");
        QTemporaryDir cacheDir;
        net::ImageLoader loader(cacheDir.path());
        QObject target;
        bool loaded = false;
        loader.load(
            QUrl(server.url("/large.png")), &target, QImage(), [](const QImage &) {},
            [&](const QImage &, const QUrl &) { loaded = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 20000));
        // The picture's bytes pass through the disk cache, so its size shows that the full body
        // was kept.
        EXPECT_GE(loader.diskCacheSize(), kBody);
    }
}

// A certificate that names its hosts speaks for those only, whatever its subject's name; one that names none
// speaks for no host, though its subject names ours.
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
    // A host mismatch shows up as a Transport failure, and a request count of 0 shows the password
    // never reached the server.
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
    // The form path refuses the same certificate before sending.
    EXPECT_EQ(server.requestCount("/user"), 0);

    // The rule itself, name by name.
    const CannedHttpServer::Certificate named(
        QStringLiteral("DNS:API.Example.com,DNS:*.example.org,IP:127.0.0.1"));
    const CannedHttpServer::Certificate wild(QStringLiteral("DNS:*.com,DNS:*.0.0.1"));
    const CannedHttpServer::Certificate unnamed{QString()};
    ASSERT_TRUE(named.isValid() && wild.isValid() && unnamed.isValid()) << named.error().toStdString();
    // The cases show the rule. DNS names match without regard to case, so API.Example.com covers
    // api.example.com. A wildcard covers exactly one leftmost label: *.example.org takes
    // x.example.org but neither a.b.example.org nor example.org. An IP must match exactly. *.com
    // and *.0.0.1 cover neither host tried here, and a certificate without alternative names
    // covers no host.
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
        {wild, "127.0.0.1", false},          {unnamed, "127.0.0.1", false},
    };
    for (const auto &c : cases) {
        // Called directly on the server's certificate, with no connection involved.
        EXPECT_EQ(net::GuardedNetworkAccessManager::certificateNamesHost(
                      c.certificate.serverConfiguration().localCertificate(), QString::fromLatin1(c.host)),
                  c.names)
            << c.host;
    }
}
