/*
 * Checks that destroying an ImageLoader while CannedHttpServer holds its download back lets
 * neither of its two callbacks run once the image is released.
 */
#include "platform/net/ImageLoader.h"
#include "support/CannedHttpServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using velunto::net::ImageLoader;

// The loader's network manager deletes its replies when it goes; the download waiting on one must not
// touch it afterwards.
TEST(ImageLoaderLifetime, DestroyedWithADownloadInFlight)
{
    QTemporaryDir cacheDir;
    ASSERT_TRUE(cacheDir.isValid());
    CannedHttpServer server;
    server.setReply(QStringLiteral("/red.png"), "image/png", CannedHttpServer::png(Qt::red));
    // Held, so the request is still in flight when the loader goes.
    server.hold(QStringLiteral("/red.png"));
    QObject target;
    int delivered = 0;
    auto loader = std::make_unique<ImageLoader>(cacheDir.path());
    loader->load(
        server.url(QStringLiteral("/red.png")), &target, QImage(), [&](const QImage &) { ++delivered; },
        [&](const QImage &, const QUrl &) { ++delivered; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount(QStringLiteral("/red.png")) == 1; }, 10000));

    loader.reset();
    server.release(QStringLiteral("/red.png"));
    // Lets the released reply's events run; a callback reaching into the destroyed loader would
    // raise the count or crash.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}
