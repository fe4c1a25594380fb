/*
 * Checks two properties of the sandbox's HTTP API. First, pages and links are built from the
 * server's own base address, not from the request's Host header. Second, every paged endpoint
 * accepts page numbers only within a fixed range. The first test writes its requests by hand over
 * a raw TCP socket so it can send a Host header carrying markup, and reads each body back with
 * exchangeRaw. The second signs in the demo user and sends every paged path valid, past-the-data
 * and out-of-range page values through SandboxClient.
 */
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace pages_and_links_test {

// One request written by hand (so its Host header says what the test wants) and the body of the reply.
QByteArray exchangeRaw(const QUrl &base, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    // An empty result stands for any failure: no connection within five seconds, no complete reply
    // before five seconds pass without new data, or a reply that has no Content-Length.
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray received;
    // Reads until the header block has ended and as many body bytes as Content-Length promises
    // have arrived; each pass rescans the whole buffer, because the headers may arrive split
    // across several reads.
    while (socket.waitForReadyRead(5000)) {
        received += socket.readAll();
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            continue;
        qint64 length = -1;
        for (const QByteArray &line : received.left(headEnd).split('\n')) {
            // The header name is matched in lower case, and mid(15) skips the 15 characters of
            // "content-length:", so "Content-Length: 12" gives 12.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // The body starts four bytes after the start of the blank line. With headEnd at 100 and
        // length 12, bytes 104 to 115 are returned and anything after them is dropped.
        if (length >= 0 && received.size() - headEnd - 4 >= length)
            return received.mid(headEnd + 4, length);
    }
    return {};
}

// A Host value holding a quote, angle brackets and a script tag; if the server copied it into a
// page or a link, the checks below would find "evil.example" or the tag in the reply.
const QByteArray kHostileHost = "evil.example\"><script>alert(1)</script>";

TEST(PagesAndLinksTest, PagesAndLinksAreMadeFromTheServersOwnAddressWhateverTheHostHeaderSays)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    const QUrl api(sandbox.apiBase());

    // Connection: close asks the server to end the exchange after one reply.
    const QByteArray page = exchangeRaw(api, "GET /Task/Step/id/1001 HTTP/1.1\r\nHost: " + kHostileHost +
                                                 "\r\nConnection: close\r\n\r\n");
    ASSERT_FALSE(page.isEmpty());
    EXPECT_FALSE(page.contains("<script>alert")) << page.constData();
    EXPECT_FALSE(page.contains("evil.example"));
    // The banner's address must come from the sandbox's own CDN base.
    EXPECT_TRUE(page.contains("src=\"" + sandbox.cdnBase().toUtf8() + "/seed_banner_1.jpg\""));

    const QByteArray form = "id=1001";
    // The body length is computed from form, so Content-Length and the body stay in step if the
    // form changes.
    const QByteArray detail =
        exchangeRaw(api, "POST /Task/taskDetail? HTTP/1.1\r\nHost: " + kHostileHost +
                             "\r\nContent-Type: application/x-www-form-urlencoded"
                             "\r\nContent-Length: " +
                             QByteArray::number(form.size()) + "\r\nConnection: close\r\n\r\n" + form);
    const QJsonObject task = QJsonDocument::fromJson(detail).object().value("data").toObject();
    ASSERT_FALSE(task.isEmpty()) << detail.constData();
    EXPECT_FALSE(detail.contains("evil.example"));
    // Both links in the task detail must start with the plain API base.
    EXPECT_EQ(task.value("taskInfo").toObject().value("stepUrl").toString(),
              sandbox.apiBase() + "/Task/Step/id/1001");
    EXPECT_EQ(task.value("stepInfo").toArray().first().toObject().value("step_data").toString(),
              sandbox.apiBase() + "/pages/register/1001");

    // Over https the links are the secure base's.
    SandboxClient client(sandbox);
    // The same request sent to the secure API base must yield links on that base, so the links
    // follow the base the request was sent to.
    const QJsonObject secure =
        client.post(sandbox.secureApiBase() + "/Task/taskDetail?", {{"id", "1001"}}).json();
    EXPECT_EQ(secure.value("data").toObject().value("taskInfo").toObject().value("stepUrl").toString(),
              sandbox.secureApiBase() + "/Task/Step/id/1001");
}

// Every paged path takes pages from 1 to 10000: a page past the data is empty, one outside the range (the
// largest 64-bit number among them, whose offset would overflow) is refused rather than read as page 1.
TEST(PagesAndLinksTest, EveryPagedPathRefusesPagesOutsideItsRange)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                              .value("access_token")
                              .toString();
    ASSERT_FALSE(token.isEmpty());
    struct Path
    {
        const char *path;
        const char *pageField;
        Fields more;
    };
    // Lists each paged path with the name of its page field and any extra fields it needs; the
    // withdraw record list takes its page as pageNumber.
    const QList<Path> paths{
        {"/Circle/ListTopic?", "page", {}},
        {"/Circle/ListCircleTopic?", "page", {{"circle_id", "1"}}},
        {"/Circle/SearchAll?", "page", {{"key", "的"}, {"type", "topic"}}},
        {"/User/WithdrawRecordList?", "pageNumber", {}},
        {"/Task/List?", "page", {{"type", "1"}}},
        {"/Task/ManagerList?", "page", {{"type", "wait"}}},
        {"/Task/MyNotice?", "page", {}},
    };
    // Builds the fields in order (the path's own extras, then the access token, then the page
    // value) and returns the decoded JSON reply.
    const auto ask = [&](const Path &path, const QString &page) {
        Fields fields = path.more;
        fields.append({"access_token", token});
        fields.append({path.pageField, page});
        return client.post(sandbox.apiBase() + path.path, fields).json();
    };
    for (const Path &path : paths) {
        SCOPED_TRACE(path.path);
        const QJsonObject first = ask(path, "1");
        EXPECT_TRUE(first.value("status").toBool());
        // Page 10000 is the last page accepted. It must succeed and be empty, with its data either
        // an array or an object holding a topic array.
        const QJsonObject last = ask(path, "10000");
        EXPECT_TRUE(last.value("status").toBool());
        const QJsonValue lastData = last.value("data");
        EXPECT_TRUE(lastData.isArray() ? lastData.toArray().isEmpty()
                                       : lastData.toObject().value("topic").toArray().isEmpty());
        // Each value must be refused with the same message: 10001 is one past the range, the two
        // large values are far past it, 0 and -1 are below it, and "01" shows that a leading zero
        // is not read as page 1.
        for (const char *page : {"9223372036854775807", "10001", "4611686018427387905", "0", "-1", "01"}) {
            SCOPED_TRACE(page);
            const QJsonObject refused = ask(path, page);
            EXPECT_FALSE(refused.value("status").toBool());
            EXPECT_EQ(refused.value("errMessage").toString(), "页码无效");
        }
    }
}

} // namespace pages_and_links_test
} // namespace velunto::testing
