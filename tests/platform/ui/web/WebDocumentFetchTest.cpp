// A page's document fetched for a web view.
#include "support/CannedHttpServer.h"
#include "support/EventWait.h"

#include "platform/foundation/Paths.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/ReplySizeLimit.h"
#include "platform/ui/web/WebDocumentFetch.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace velunto::testing::web_document_fetch_test {
namespace {

class WebDocumentFetchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation::Paths::setDataDir(dataDir.path());
        ui::WebDocumentFetch::clearStore();
    }
    void TearDown() override { net::ReplySizeLimit::setMaxBytes(0); }

    std::optional<ui::WebDocumentFetch::Result> fetch(const QString &path)
    {
        std::optional<ui::WebDocumentFetch::Result> result;
        ui::WebDocumentFetch fetch(QUrl(server.url(path)),
                                   [&](const ui::WebDocumentFetch::Result &done) { result = done; });
        fetch.start();
        waitFor([&] { return result.has_value(); }, 10000);
        return result;
    }

    QTemporaryDir dataDir;
    CannedHttpServer server;
};

// The connection manager reads only a little ahead of its client: a document many times that size arrives
// whole, and one past the reply limit fails without being kept.
TEST_F(WebDocumentFetchTest, DocumentsLargerThanTheReadAheadArriveWholeAndOnesPastTheLimitFail)
{
    const QByteArray page = "<html><body>" +
                            QByteArray(12 * net::GuardedNetworkAccessManager::kReadAheadBytes, 'x') +
                            "</body></html>";
    server.setReply(QStringLiteral("/large.html"), "text/html", page);
    const std::optional<ui::WebDocumentFetch::Result> large = fetch(QStringLiteral("/large.html"));
    ASSERT_TRUE(large.has_value());
    EXPECT_TRUE(large->ok) << large->error.toStdString();
    EXPECT_EQ(large->content.size(), page.size());

    net::ReplySizeLimit::setMaxBytes(page.size() / 2);
    server.setReply(QStringLiteral("/too-large.html"), "text/html", page);
    const std::optional<ui::WebDocumentFetch::Result> tooLarge = fetch(QStringLiteral("/too-large.html"));
    ASSERT_TRUE(tooLarge.has_value());
    EXPECT_FALSE(tooLarge->ok);
    EXPECT_TRUE(tooLarge->content.isEmpty());
    EXPECT_FALSE(ui::WebDocumentFetch::isStored(QUrl(server.url(QStringLiteral("/too-large.html")))));
}

} // namespace
} // namespace velunto::testing::web_document_fetch_test
