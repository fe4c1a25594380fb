#include "tasks/StepPictureFetch.h"
#include "support/CannedHttpServer.h"
#include "support/EventWait.h"

#include "platform/net/GuardedNetworkAccessManager.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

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

// The connection manager reads only a little ahead of its client: a picture many times that size (a photo)
// arrives whole and is shown.
TEST(StepPictureFetchTest, APictureLargerThanTheReadAheadArrivesWhole)
{
    QImage noise(600, 600, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(noise.save(&buffer, "PNG"));
    ASSERT_GT(bytes.size(), 4 * net::GuardedNetworkAccessManager::kReadAheadBytes);
    CannedHttpServer server;
    server.setReply(QStringLiteral("/photo.png"), "image/png", bytes);
    tasks::StepPictureFetch fetch;
    std::optional<QImage> shown;
    fetch.fetch(QUrl(server.url(QStringLiteral("/photo.png"))), [&](const QImage &image) { shown = image; });
    ASSERT_TRUE(waitFor([&] { return shown.has_value(); }, 10000));
    EXPECT_EQ(shown->size(), noise.size());
}

} // namespace velunto::testing
