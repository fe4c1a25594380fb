/*
 * Drives HttpClient against CannedHttpServer on loopback and checks how each reply becomes an
 * HttpResult: its success flag, HttpError kind, decoded JSON, status and body. Every test creates
 * a foundation::VirtualClock first, so time-outs move only when the test calls advance().
 * getAndWait or QTest::qWaitFor spin the event loop until a completion runs. Further tests cover
 * listing and cancelling requests, completions bound to a context object, form encoding, default
 * headers, URL escaping, trust through an extra CA file and the process-wide reply size limit.
 */
#include "support/CannedHttpServer.h"
#include "support/GetAndWait.h"

#include "platform/foundation/VirtualClock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReplySizeLimit.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace velunto;
using velunto::net::HttpClient;
using velunto::net::HttpError;
using velunto::net::HttpResult;
using velunto::testing::getAndWait;
using Reply = CannedHttpServer::Reply;

namespace {

} // namespace

TEST(HttpClient, ClassifiesReplies)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    // One row per reply shape: the canned reply, then the succeeded, error and json values the
    // client must produce for it.
    struct Case
    {
        const char *name;
        Reply reply;
        bool succeeded;
        HttpError error;
        QVariant json;
    };
    // A Status failure still carries the parsed JSON body, and the word invalid_token in it
    // changes nothing for 401 or 500.
    const QVariantMap tokenError{{"error", "invalid_token"}};
    // text/html and text/javascript bodies are still parsed as JSON, while application/xml is
    // refused with ContentType. An empty body or a bare scalar succeeds with an invalid json. The
    // latin-1 row expects the body decoded by its charset parameter.
    const std::vector<Case> cases = {
        {"object",
         {200, "application/json", R"({"status":true})"},
         true,
         HttpError::None,
         QVariantMap{{"status", true}}},
        {"array", {201, "text/javascript", "[1]"}, true, HttpError::None, QVariantList{1}},
        {"html type", {200, "text/html; charset=utf-8", "{}"}, true, HttpError::None, QVariantMap()},
        {"empty body", {200, "application/json", ""}, true, HttpError::None, QVariant()},
        {"scalar", {200, "text/plain", R"("ok")"}, true, HttpError::None, QVariant()},
        {"latin-1 body",
         {200, "text/json; charset=ISO-8859-1", "{\"m\":\"caf\xe9\"}"},
         true,
         HttpError::None,
         QVariantMap{{"m", QStringLiteral("café")}}},
        {"malformed",
         {200, "application/json", R"({"status":)"},
         false,
         HttpError::MalformedJson,
         QVariant()},
        {"xml", {200, "application/xml", "<a/>"}, false, HttpError::ContentType, QVariant()},
        {"500 with token word",
         {500, "application/json", R"({"error":"invalid_token"})"},
         false,
         HttpError::Status,
         tokenError},
        {"401 with token word",
         {401, "application/json", R"({"error":"invalid_token"})"},
         false,
         HttpError::Status,
         tokenError},
        {"404 text", {404, "text/plain", "gone"}, false, HttpError::Status, QVariant()},
        {"dropped", {200, "", "", Reply::Mode::Drop}, false, HttpError::Transport, QVariant()},
    };
    HttpClient client;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own path, e.g. "html type" becomes /case/html-type, so no space
        // reaches the URL and no two rows share a reply.
        const QString path = QStringLiteral("/case/%1").arg(QString::fromLatin1(c.name).replace(' ', '-'));
        server.setReply(path, c.reply);
        // ASSERT_TRUE stops the loop when no result came, since the checks below dereference it.
        const std::optional<HttpResult> result = getAndWait(client, server.url(path));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->succeeded, c.succeeded);
        EXPECT_EQ(result->error, c.error);
        EXPECT_EQ(result->json, c.json);
        // Only answered replies have a status and body to compare; a dropped connection must
        // report status 0.
        if (c.reply.mode == Reply::Mode::Answer) {
            EXPECT_EQ(result->statusCode, c.reply.status);
            EXPECT_EQ(result->body, c.reply.body);
        } else {
            EXPECT_EQ(result->statusCode, 0);
        }
    }
    // Finished requests leave the client's list, so none of the twelve rows lingers.
    EXPECT_TRUE(client.requests().isEmpty());
}

TEST(HttpClient, FailedReplyKeepsDecodedBody)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    // The 503 body is ISO-8859-1 bytes, and bodyText() must decode them by the charset even though
    // the reply failed.
    server.setReply("/fail", {503, "text/html; charset=ISO-8859-1", "d\xe9j\xe0 vu"});
    HttpClient client;
    const std::optional<HttpResult> result = getAndWait(client, server.url("/fail"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bodyText(), QStringLiteral("déjà vu"));
    EXPECT_FALSE(result->json.isValid());
}

TEST(HttpClient, TimesOutOnTheClock)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    server.setReply("/silent", {200, "application/json", "{}", Reply::Mode::Silent});
    HttpClient client;
    std::optional<HttpResult> result;
    // nullptr as context: the completion is bound to no object's lifetime.
    client.get(server.url("/silent"), nullptr, [&](const HttpResult &r) { result = r; });
    // Real-time wait until the server sees the request, so it is in flight before virtual time
    // moves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received().size() == 1; }, 10000));

    // One millisecond short of the default must not fire; the next 1 ms makes exactly
    // kDefaultTimeoutMs elapse.
    clock.advance(HttpClient::kDefaultTimeoutMs - 1);
    EXPECT_FALSE(result);
    clock.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    EXPECT_FALSE(result->succeeded);
    EXPECT_EQ(result->error, HttpError::Timeout);
    EXPECT_TRUE(client.requests().isEmpty());
}

TEST(HttpClient, ListsAndCancelsRequestsWithoutRunningCompletions)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    server.setReply("/silent", {200, "application/json", "{}", Reply::Mode::Silent});
    HttpClient client;
    int completions = 0;
    client.post(server.url("/silent?a=1"), {{"k", "v"}}, nullptr, [&](const HttpResult &) { ++completions; });
    // The query has raw CJK characters and a space, and requests() must report them
    // percent-encoded as UTF-8.
    client.get(server.url("/silent?q=中 文"), nullptr, [&](const HttpResult &) { ++completions; });

    // Requests are listed in the order they were issued, so the POST comes first.
    const QList<net::HttpRequestInfo> requests = client.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].url.toString(QUrl::FullyEncoded), server.url("/silent?q=%E4%B8%AD%20%E6%96%87"));

    client.cancelAll();
    EXPECT_TRUE(client.requests().isEmpty());
    // Twice the default time-out plus one loop pass would let any reply or time-out fire, yet no
    // cancelled completion may run.
    clock.advance(HttpClient::kDefaultTimeoutMs * 2);
    QTest::qWait(0);
    EXPECT_EQ(completions, 0);
}

// A cancelled request's reply goes later than the client may: its time-out must not call back into a client
// that is gone (the form path cancels this way from every screen).
TEST(HttpClient, ACancelledRequestsTimeOutStopsWithTheCancel)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    server.setReply("/silent", {200, "application/json", "{}", Reply::Mode::Silent});
    auto client = std::make_unique<HttpClient>();
    int completions = 0;
    const quint64 id =
        client->get(server.url("/silent"), nullptr, [&](const HttpResult &) { ++completions; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received().size() == 1; }, 10000));

    EXPECT_TRUE(client->cancel(id));
    // cancel reports true only for a listed request, so the second call finds nothing.
    EXPECT_FALSE(client->cancel(id));
    EXPECT_TRUE(client->requests().isEmpty());
    client.reset();
    clock.advance(HttpClient::kDefaultTimeoutMs * 2);
    QTest::qWait(0);
    EXPECT_EQ(completions, 0);
}

TEST(HttpClient, CompletionIsDroppedWithItsContext)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    server.setReply("/ok", {200, "application/json", "{}"});
    HttpClient client;
    bool goneRan = false;
    bool liveRan = false;
    auto gone = std::make_unique<QObject>();
    QObject live;
    client.get(server.url("/ok"), gone.get(), [&](const HttpResult &) { goneRan = true; });
    client.get(server.url("/ok"), &live, [&](const HttpResult &) { liveRan = true; });
    // The context is destroyed before the event loop runs: its completion must be skipped while
    // the other one still runs.
    gone.reset();
    // Both requests leave the list once done, whether or not their completion ran.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.requests().isEmpty(); }, 10000));
    EXPECT_TRUE(liveRan);
    EXPECT_FALSE(goneRan);
}

TEST(HttpClient, SendsEncodedFormAndDefaultHeaders)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    server.setReply("/form", {200, "application/json", "{}"});
    HttpClient client;
    // Default headers go out with every request, the form POST here included.
    client.setDefaultHeader("Accept", "vnd.example+json; version=7");
    std::optional<HttpResult> result;
    client.post(server.url("/form"), {{"text", "a+b c&d=e"}, {"name", "张三"}, {"pct", "100%"}}, nullptr,
                [&](const HttpResult &r) { result = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    ASSERT_EQ(server.received().size(), 1);
    const CannedHttpServer::Request &request = server.received().first();
    EXPECT_EQ(request.method, "POST");
    // Each value is percent-encoded as UTF-8 with '+', space, '&', '=' and '%' escaped, e.g. a+b
    // c&d=e becomes a%2Bb%20c%26d%3De, and the fields keep their given order.
    EXPECT_EQ(request.body, "text=a%2Bb%20c%26d%3De&name=%E5%BC%A0%E4%B8%89&pct=100%25");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.headers.value("accept"), "vnd.example+json; version=7");
}

TEST(HttpClient, EscapesWholeUrlOnce)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    server.setReply("/search", {200, "application/json", "{}"});
    HttpClient client;
    // Raw characters are mixed with an already escaped %2B; only the raw ones may be encoded, so
    // %2B must not become %252B.
    ASSERT_TRUE(getAndWait(client, server.url("/search?word=任务 一&sign=a%2Bb&n=5")));
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received().first().target, "/search?word=%E4%BB%BB%E5%8A%A1%20%E4%B8%80&sign=a%2Bb&n=5");
}

TEST(HttpClient, VerifiesCertificatesAgainstTheExtraCa)
{
    foundation::VirtualClock clock;
    const CannedHttpServer::Certificate certificate;
    ASSERT_TRUE(certificate.isValid()) << certificate.error().toStdString();
    CannedHttpServer server(certificate.serverConfiguration());
    server.setReply("/secure", {200, "application/json", R"({"ok":1})"});

    HttpClient untrusting;
    // Without the CA the handshake fails before any request is read, so the server records
    // nothing.
    const std::optional<HttpResult> refused = getAndWait(untrusting, server.url("/secure"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, HttpError::Transport);
    EXPECT_TRUE(server.received().isEmpty());

    HttpClient trusting;
    // Trusts the generated certificate through the file it was written to.
    trusting.setCaFile(certificate.certificatePath());
    const std::optional<HttpResult> accepted = getAndWait(trusting, server.url("/secure"));
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(accepted->succeeded) << accepted->errorString.toStdString();
}

TEST(HttpClient, RefusesARepliesBodyAboveTheLimit)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    // 1000 lies between the two bodies: small is 1 + 600 + 2 = 603 bytes, large is 1 + 6000 + 2 =
    // 6003.
    net::ReplySizeLimit::setMaxBytes(1000);
    const QByteArray small = "[" + QByteArray("0,").repeated(300) + "0]";
    const QByteArray large = "[" + QByteArray("0,").repeated(3000) + "0]";
    server.setReply("/small", {200, "application/json", small});
    server.setReply("/large", {200, "application/json", large});
    HttpClient client;
    const std::optional<HttpResult> fits = getAndWait(client, server.url("/small"));
    const std::optional<HttpResult> tooLarge = getAndWait(client, server.url("/large"));
    // Reset before the assertions, so a failing ASSERT cannot leave the limit lowered; 0 restores
    // kDefaultBytes, as the last check shows.
    net::ReplySizeLimit::setMaxBytes(0);
    ASSERT_TRUE(fits && tooLarge);
    EXPECT_TRUE(fits->succeeded);
    EXPECT_FALSE(tooLarge->succeeded);
    EXPECT_EQ(tooLarge->error, HttpError::TooLarge);
    // A refused body is not kept at all.
    EXPECT_TRUE(tooLarge->body.isEmpty());
    EXPECT_EQ(net::ReplySizeLimit::maxBytes(), net::ReplySizeLimit::kDefaultBytes);
}
