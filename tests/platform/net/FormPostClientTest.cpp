/*
 * Drives FormPostClient against a local CannedHttpServer and checks both what reaches the delegate
 * and what reaches the wire. Each test builds a client, starts FormRequests, pumps the Qt event
 * loop with QTest::qWaitFor until a RecordingDelegate holds a report, then compares that report
 * with the canned reply or with the server's record of the request. A VirtualClock lives in every
 * test, so timeout timers fire only when the test calls advance; that is how ten seconds pass at
 * once in the timeout and cancellation tests. The tests cover which replies count as finished, the
 * inactivity timeout, cancellation, form and multipart encoding, certificate checks and the reply
 * size limit.
 */
#include "support/CannedHttpServer.h"

#include "platform/foundation/VirtualClock.h"
#include "platform/net/FormPostClient.h"
#include "platform/net/FormPostClientDelegate.h"
#include "platform/net/FormRequest.h"
#include "platform/net/ReplySizeLimit.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace velunto;
using velunto::net::FormPostClient;
using velunto::net::FormRequest;
using Reply = CannedHttpServer::Reply;

namespace {

// Copies what the request reported at the moment of the callback; finished tells requestFinished
// from requestFailed.
struct Report
{
    bool finished;
    int tag;
    int status;
    QByteArray data;
    FormRequest::Error error;
};

class RecordingDelegate : public net::FormPostClientDelegate
{
public:
    void requestFinished(FormRequest *request) override { record(true, request); }
    void requestFailed(FormRequest *request) override { record(false, request); }
    QList<Report> reports;

private:
    // Both callbacks funnel here, so the order of reports is the order in which requests ended.
    void record(bool finished, FormRequest *request)
    {
        reports << Report{finished, request->tag(), request->responseStatusCode(), request->responseData(),
                          request->error()};
    }
};

// Starts a POST with the single field k=v; the tag lets a test match a report to its request, such
// as the case index below.
FormRequest *startRequest(FormPostClient &client, const QString &url, int tag,
                          net::FormPostClientDelegate *delegate)
{
    FormRequest *request = client.request(QUrl(url));
    request->setTag(tag);
    request->addValue("k", "v");
    request->setDelegate(delegate);
    request->start();
    return request;
}

} // namespace

TEST(FormPostClient, ReportsEveryHttpReplyButUnauthorizedAsFinished)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    struct Case
    {
        const char *path;
        Reply reply;
        bool finished;
        FormRequest::Error error;
    };
    // Among answered replies only a 401 fails: a 500, or HTML under a 200, still finishes and
    // leaves the body to the caller. Drop closes without an answer, so that case fails as
    // Transport.
    const std::vector<Case> cases = {
        {"/ok", {200, "application/json", R"({"status":true})"}, true, FormRequest::Error::None},
        {"/garbage", {200, "text/html", "<html>"}, true, FormRequest::Error::None},
        {"/server-error", {500, "application/json", R"({"errMessage":"x"})"}, true, FormRequest::Error::None},
        {"/token",
         {401, "application/json", R"({"error":"invalid_token"})"},
         false,
         FormRequest::Error::Unauthorized},
        {"/unauthorized-text", {401, "text/plain", "who?"}, false, FormRequest::Error::Unauthorized},
        {"/dropped", {200, "", "", Reply::Mode::Drop}, false, FormRequest::Error::Transport},
    };
    FormPostClient client;
    RecordingDelegate delegate;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.path);
        server.setReply(c.path, c.reply);
        // Cleared each round so that first() is this case's report.
        delegate.reports.clear();
        startRequest(client, server.url(c.path), int(i), &delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.reports.isEmpty(); }, 10000));
        const Report &report = delegate.reports.first();
        EXPECT_EQ(report.finished, c.finished);
        EXPECT_EQ(report.tag, int(i));
        EXPECT_EQ(report.error, c.error);
        // A dropped connection has no status line, so that request reports 0; answered cases
        // report their canned status.
        EXPECT_EQ(report.status, c.reply.mode == Reply::Mode::Answer ? c.reply.status : 0);
        // Even a 401 or 500 body is handed over; in the dropped case both sides are empty.
        EXPECT_EQ(report.data, c.reply.body);
        // By the time the delegate hears of a request, the client no longer lists it.
        EXPECT_TRUE(client.requests().isEmpty());
    }
}

TEST(FormPostClient, TimesOutAfterTenSecondsWithoutData)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    // The first 4 body bytes arrive at once, which the wait below sees, and the rest waits for
    // sendHeld.
    server.setReply("/slow", {200, "application/json", R"({"status":true})", Reply::Mode::Held, 4});
    FormPostClient client;
    RecordingDelegate delegate;
    FormRequest *request = startRequest(client, server.url("/slow"), 7, &delegate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return request->responseData().size() == 4; }, 10000));

    // Data keeps the request alive: 18 s in all, but never 10 s in a row without any.
    clock.advance(9000);
    server.sendHeld(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return request->responseData().size() == 8; }, 10000));
    clock.advance(9000);
    EXPECT_TRUE(delegate.reports.isEmpty());

    // At 19 s the last data is 10 s old, since it came at 9 s. The timeout fires inside advance,
    // so no wait is needed before the check.
    clock.advance(1000);
    ASSERT_EQ(delegate.reports.size(), 1);
    EXPECT_FALSE(delegate.reports.first().finished);
    EXPECT_EQ(delegate.reports.first().error, FormRequest::Error::Timeout);
}

TEST(FormPostClient, CancelledRequestsAndDestroyedDelegatesHearNothing)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    // Silent never answers, so only cancel or the timeout can end that request.
    server.setReply("/silent", {200, "application/json", "{}", Reply::Mode::Silent});
    server.setReply("/ok", {200, "application/json", "{}"});
    FormPostClient client;
    RecordingDelegate delegate;
    auto goneDelegate = std::make_unique<RecordingDelegate>();
    FormRequest *cancelled = startRequest(client, server.url("/silent"), 1, &delegate);
    startRequest(client, server.url("/ok"), 2, goneDelegate.get());
    startRequest(client, server.url("/ok"), 3, &delegate);
    EXPECT_EQ(client.requests().size(), 3);

    cancelled->cancel();
    goneDelegate.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.requests().isEmpty(); }, 10000));
    // Advancing by twice the inactivity timeout proves the cancelled silent request has no timer
    // left to report through.
    clock.advance(FormRequest::kInactivityTimeoutMs * 2);
    // Tag 2 also ended, but its delegate was destroyed first, so only tag 3 reaches a live
    // delegate.
    ASSERT_EQ(delegate.reports.size(), 1);
    EXPECT_EQ(delegate.reports.first().tag, 3);

    const qsizetype receivedBefore = server.received().size();
    startRequest(client, server.url("/silent"), 4, &delegate);
    // Waiting until the server has the request makes the cancel hit a request already on the wire,
    // not one still queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received().size() == receivedBefore + 1; }, 10000));
    // cancelAll empties the list at once, with no wait, and the later advance still brings no
    // second report.
    client.cancelAll();
    EXPECT_TRUE(client.requests().isEmpty());
    clock.advance(FormRequest::kInactivityTimeoutMs * 2);
    EXPECT_EQ(delegate.reports.size(), 1);
}

TEST(FormPostClient, SendsUrlEncodedFieldsWithTheHeader)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    server.setReply("/form", {200, "application/json", "{}"});
    FormPostClient client;
    RecordingDelegate delegate;
    FormRequest *request = client.request(QUrl(server.url("/form")));
    request->addRequestHeader("Accept", "vnd.example+json; version=7");
    request->addValue("nick", "小 明+1");
    request->addValue("client_id", "ios");
    request->setValidatesSecureCertificate(false);
    request->setDelegate(&delegate);
    request->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.reports.isEmpty(); }, 10000));
    const CannedHttpServer::Request &received = server.received().first();
    // 小 and 明 are percent-encoded byte by byte as UTF-8. The space becomes %20 rather than +, and
    // the literal + becomes %2B so the server cannot read it as a space.
    EXPECT_EQ(received.body, "nick=%E5%B0%8F%20%E6%98%8E%2B1&client_id=ios");
    // With no files, the client sets this content type itself, while the caller's Accept header
    // passes through unchanged.
    EXPECT_EQ(received.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(received.headers.value("accept"), "vnd.example+json; version=7");
}

TEST(FormPostClient, SendsMultipartWhenThereAreFiles)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    server.setReply("/upload", {200, "application/json", "{}"});
    FormPostClient client;
    RecordingDelegate delegate;
    FormRequest *request = client.request(QUrl(server.url("/upload")));
    request->addValue("title", "标题");
    // Built with an explicit length because the bytes hold a NUL, where a plain literal would
    // stop.
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\x01", 10);
    // The quote in the filename must come out as %22 so it cannot end the quoted filename early.
    request->addFile({"pic", "a\"b.png", "image/png", picture});
    request->setDelegate(&delegate);
    request->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.reports.isEmpty(); }, 10000));

    const CannedHttpServer::Request &received = server.received().first();
    const QByteArray contentType = received.headers.value("content-type");
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary=")) << contentType.toStdString();
    QByteArray boundary = contentType.mid(contentType.indexOf("boundary=") + 9);
    // A quoted boundary parameter has its quotes stripped before it is used.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    QByteArrayList parts;
    // Split on the delimiter line by hand: the body is binary.
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = received.body.indexOf(delimiter);
    while (position >= 0) {
        const qsizetype next = received.body.indexOf(delimiter, position + delimiter.size());
        if (next < 0)
            break;
        // Each part starts after the delimiter and its CRLF and ends before the CRLF that precedes
        // the next delimiter. For a delimiter of d bytes at p and the next one at n, that is n - p
        // - d - 4 bytes taken from p + d + 2.
        parts << received.body.mid(position + delimiter.size() + 2, next - position - delimiter.size() - 4);
        position = next;
    }
    // The closing delimiter carries a trailing --. The loop never takes it as a part because no
    // delimiter follows it.
    EXPECT_TRUE(received.body.endsWith(delimiter + "--\r\n"));
    ASSERT_EQ(parts.size(), 2);
    // A text field gets no Content-Type line, and its UTF-8 text goes as raw bytes.
    EXPECT_EQ(parts[0], QByteArray("Content-Disposition: form-data; name=\"title\"\r\n\r\n") + "标题");
    EXPECT_EQ(parts[1], "Content-Disposition: form-data; name=\"pic\"; filename=\"a%22b.png\"\r\n"
                        "Content-Type: image/png\r\n\r\n" +
                            picture);
}

TEST(FormPostClient, VerifiesCertificatesEvenWhenAskedNotTo)
{
    foundation::VirtualClock clock;
    // A self-signed certificate, which the client has no reason to trust until setCaFile names it.
    const CannedHttpServer::Certificate certificate;
    ASSERT_TRUE(certificate.isValid()) << certificate.error().toStdString();
    CannedHttpServer server(certificate.serverConfiguration());
    server.setReply("/site/login", {200, "application/json", "{}"});

    // The server outlives both rounds, so received() counts across them: the untrusted round must
    // leave it at 0, and the trusted round brings it to 1.
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "trusted" : "untrusted");
        FormPostClient client;
        if (trusted)
            client.setCaFile(certificate.certificatePath());
        RecordingDelegate delegate;
        FormRequest *request = client.request(QUrl(server.url("/site/login")));
        // Turning validation off has no effect: without the CA file the handshake still fails and
        // nothing is sent.
        request->setValidatesSecureCertificate(false);
        request->setDelegate(&delegate);
        request->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.reports.isEmpty(); }, 10000));
        EXPECT_EQ(delegate.reports.first().finished, trusted);
        EXPECT_EQ(server.received().size(), trusted ? 1 : 0);
    }
}

TEST(FormPostClient, ReplyBodyAboveTheLimitFailsWithoutKeepingIt)
{
    foundation::VirtualClock clock;
    CannedHttpServer server;
    // With a 1000-byte limit, /small sends 902 bytes and passes, while /large sends 5002 and
    // fails.
    net::ReplySizeLimit::setMaxBytes(1000);
    server.setReply("/small", {200, "application/json", QByteArray(900, ' ') + "{}"});
    server.setReply("/large", {200, "application/json", QByteArray(5000, ' ') + "{}"});
    FormPostClient client;
    RecordingDelegate delegate;
    startRequest(client, server.url("/small"), 1, &delegate);
    startRequest(client, server.url("/large"), 2, &delegate);
    const bool answered = QTest::qWaitFor([&] { return delegate.reports.size() == 2; }, 10000);
    // Reset before the ASSERT, which would otherwise return early and leave the 1000-byte limit
    // set for later tests.
    net::ReplySizeLimit::setMaxBytes(0);
    ASSERT_TRUE(answered);
    for (const Report &report : delegate.reports) {
        SCOPED_TRACE(report.tag);
        EXPECT_EQ(report.finished, report.tag == 1);
        EXPECT_EQ(report.error, report.tag == 1 ? FormRequest::Error::None : FormRequest::Error::Transport);
        // The oversized body is not handed to the delegate, so its data is empty.
        EXPECT_EQ(report.data.size(), report.tag == 1 ? 902 : 0);
    }
}
