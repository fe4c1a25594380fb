#include "tasks/StepPictureFetch.h"
#include "support/CannedHttpServer.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>
#include <memory>

namespace velunto::testing {

// The fetch goes through the app's one connection manager, which outlives every screen: a fetch destroyed
// with its screen must end its download there, not leave it running to its time-out.
TEST(StepPictureFetchTest, AFetchDestroyedMeanwhileEndsItsDownloadUnreported)
{
    CannedHttpServer server;
    server.setReply(QStringLiteral("/step.png"), "image/png", CannedHttpServer::png(Qt::red));
    server.hold(QStringLiteral("/step.png"));
    auto fetch = std::make_unique<tasks::StepPictureFetch>();
    bool reported = false;
    fetch->fetch(QUrl(server.url(QStringLiteral("/step.png"))), [&](const QImage &) { reported = true; });
    ASSERT_TRUE(waitFor([&] { return server.requestCount(QStringLiteral("/step.png")) == 1; }));

    fetch.reset();

    // Well inside the fetch's own time-out, which would end it too.
    static_assert(tasks::StepPictureFetch::kTimeoutMs >= 3 * 5000);
    EXPECT_TRUE(waitFor([&] { return server.abandonedCount() == 1; }, 5000)) << "the download still runs";
    EXPECT_FALSE(reported);
}

} // namespace velunto::testing
