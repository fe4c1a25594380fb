/*
 * Tests ImageLoader against a local CannedHttpServer. A load can show a placeholder first, then
 * hands the picture to a setter and reports through a completion. Answers come from a memory
 * cache, then a disk cache in a temporary folder, then the network. Target records each picture
 * set by the colour of its first pixel and counts completions, which the waits poll for.
 */
#include "platform/net/ImageLoader.h"
#include "support/CannedHttpServer.h"
#include "support/PictureBomb.h"

#include <QColor>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using velunto::net::ImageLoader;

namespace {

// What a load put into its target, in order, and how it completed.
struct Target : QObject
{
    // Holds the colour of pixel (0, 0) of each image set, in order, which is enough to tell the
    // canned pictures apart.
    QList<QColor> shown;
    int completions = 0;
    bool failed = false;

    ImageLoader::Setter setter()
    {
        return [this](const QImage &image) { shown << image.pixelColor(0, 0); };
    }
    ImageLoader::Completion completion()
    {
        return [this](const QImage &image, const QUrl &) {
            ++completions;
            // A null image in the completion marks a failed load; the latest completion decides
            // the flag.
            failed = image.isNull();
        };
    }
};

class ImageLoaderTest : public ::testing::Test
{
protected:
    // junk.png is served with an image type but with bytes that do not decode, for the failure
    // test.
    void SetUp() override
    {
        ASSERT_TRUE(cacheDir.isValid());
        server.setReply(QStringLiteral("/red.png"), "image/png", CannedHttpServer::png(Qt::red));
        server.setReply(QStringLiteral("/blue.png"), "image/png", CannedHttpServer::png(Qt::blue));
        server.setReply(QStringLiteral("/junk.png"), "image/png", "these bytes are no picture");
    }

    // Passes the target as the object the load belongs to, which the reuse and destroyed-target
    // tests rely on.
    void load(const QString &path, Target &target, const QImage &placeholder = QImage())
    {
        loader.load(server.url(path), &target, placeholder, target.setter(), target.completion());
    }
    static bool waitForCompletion(const Target &target, int count = 1)
    {
        // Processes events for up to 10000 ms until at least count completions have arrived.
        return QTest::qWaitFor([&] { return target.completions >= count; }, 10000);
    }

    QTemporaryDir cacheDir;
    CannedHttpServer server;
    // Declared after cacheDir, so the folder already exists when the loader is built with its
    // path.
    ImageLoader loader{cacheDir.path()};
};

QImage greenPlaceholder()
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image;
}

TEST_F(ImageLoaderTest, ShowsPlaceholderThenPictureAndAnswersTheSecondLoadFromMemory)
{
    Target first;
    load(QStringLiteral("/red.png"), first, greenPlaceholder());
    // The placeholder is set at once, before any reply arrives.
    EXPECT_EQ(first.shown, QList<QColor>{QColor(Qt::green)});
    ASSERT_TRUE(waitForCompletion(first));
    EXPECT_EQ(first.shown, (QList<QColor>{Qt::green, Qt::red}));
    EXPECT_FALSE(first.failed);

    Target second;
    load(QStringLiteral("/red.png"), second);
    // Set and completed before load() returns, without asking the server again.
    EXPECT_EQ(second.shown, QList<QColor>{QColor(Qt::red)});
    EXPECT_EQ(second.completions, 1);
    // Only one request reached the server across both loads.
    EXPECT_EQ(server.requestCount(QStringLiteral("/red.png")), 1);
}

TEST_F(ImageLoaderTest, DiskCacheAnswersAfterTheMemoryIsEmptiedUntilItIsCleared)
{
    Target target;
    load(QStringLiteral("/red.png"), target);
    ASSERT_TRUE(waitForCompletion(target));
    EXPECT_GT(loader.diskCacheSize(), 0);

    // Empties the memory cache, so the next load must go to the disk and cannot complete inside
    // load().
    loader.cancelAllAndClearMemory();
    load(QStringLiteral("/red.png"), target);
    EXPECT_EQ(target.completions, 1) << "the memory cache should be empty";
    ASSERT_TRUE(waitForCompletion(target, 2));
    EXPECT_EQ(target.shown.last(), QColor(Qt::red));
    // Still one request, because the disk cache answered.
    EXPECT_EQ(server.requestCount(QStringLiteral("/red.png")), 1);

    loader.clearDisk();
    EXPECT_EQ(loader.diskCacheSize(), 0);
    loader.cancelAllAndClearMemory();
    load(QStringLiteral("/red.png"), target);
    ASSERT_TRUE(waitForCompletion(target, 3));
    // With both disk and memory cleared, the server is asked a second time.
    EXPECT_EQ(server.requestCount(QStringLiteral("/red.png")), 2);
}

TEST_F(ImageLoaderTest, ReusedTargetEndsWithItsLastPictureWhenTheEarlierReplyArrivesLast)
{
    // Holding the red reply lets the cell's blue load finish first.
    server.hold(QStringLiteral("/red.png"));
    Target cell;
    Target witness; // keeps the red download alive after the cell moves on
    load(QStringLiteral("/red.png"), cell);
    load(QStringLiteral("/red.png"), witness);
    load(QStringLiteral("/blue.png"), cell);
    ASSERT_TRUE(waitForCompletion(cell));
    // Waits until the red request has reached the server, so the late reply is a real one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount(QStringLiteral("/red.png")) == 1; }, 10000));

    server.release(QStringLiteral("/red.png"));
    ASSERT_TRUE(waitForCompletion(witness));
    EXPECT_EQ(witness.shown, QList<QColor>{QColor(Qt::red)});
    // The cell's newer load wins: the late red reply is never shown in the cell and brings no
    // second completion.
    EXPECT_EQ(cell.shown, QList<QColor>{QColor(Qt::blue)});
    EXPECT_EQ(cell.completions, 1);
}

TEST_F(ImageLoaderTest, DestroyedTargetGetsNothing)
{
    server.hold(QStringLiteral("/red.png"));
    bool touched = false;
    // A plain QObject target that is destroyed while its download is held; the witness keeps that
    // download going and signals when the reply has come.
    auto doomed = std::make_unique<QObject>();
    loader.load(
        server.url(QStringLiteral("/red.png")), doomed.get(), QImage(),
        [&](const QImage &) { touched = true; }, [&](const QImage &, const QUrl &) { touched = true; });
    Target witness;
    load(QStringLiteral("/red.png"), witness);
    doomed.reset();

    server.release(QStringLiteral("/red.png"));
    ASSERT_TRUE(waitForCompletion(witness));
    EXPECT_FALSE(touched);
}

TEST_F(ImageLoaderTest, MemoryWarningAbortsLoadsInFlight)
{
    server.hold(QStringLiteral("/red.png"));
    Target target;
    load(QStringLiteral("/red.png"), target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount(QStringLiteral("/red.png")) == 1; }, 10000));

    loader.cancelAllAndClearMemory();
    // The held request must be dropped at the server, not just ignored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.abandonedCount() == 1; }, 10000));
    Target later;
    load(QStringLiteral("/blue.png"), later);
    ASSERT_TRUE(waitForCompletion(later));
    // The aborted load neither set a picture nor completed.
    EXPECT_TRUE(target.shown.isEmpty());
    EXPECT_EQ(target.completions, 0);
}

TEST_F(ImageLoaderTest, FailedLoadsKeepThePlaceholderAndCompleteWithoutPicture)
{
    // A path with no reply set, bytes that do not decode, and an empty URL.
    for (const QUrl &url : QList<QUrl>{server.url(QStringLiteral("/missing.png")),
                                       server.url(QStringLiteral("/junk.png")), QUrl()}) {
        Target target;
        loader.load(url, &target, greenPlaceholder(), target.setter(), target.completion());
        ASSERT_TRUE(waitForCompletion(target)) << url.toString().toStdString();
        EXPECT_TRUE(target.failed);
        // Only the placeholder was ever shown.
        EXPECT_EQ(target.shown, QList<QColor>{QColor(Qt::green)}) << url.toString().toStdString();
    }
}

// What a load delivered, and whether it did before load() returned.
struct SizedLoad : QObject
{
    QSize size;
    int completions = 0;
};

TEST_F(ImageLoaderTest, DecodesForTheBoxAndAnswersFromMemoryOnlyWithAPictureThatCoversIt)
{
    // A 1000x1000 PNG, large enough that decoding for a box gives a visibly smaller picture.
    server.setReply(QStringLiteral("/bomb.png"), "image/png", velunto::testing::pictureBombPng({1000, 1000}));
    const auto loadBoxed = [&](const QString &path, SizedLoad &target, const QSize &box) {
        // An invalid box passes an empty DecodeBox, so the picture is decoded whole; otherwise the
        // box is supplied through a function.
        loader.load(
            server.url(path), &target, QImage(),
            [&target](const QImage &image) { target.size = image.size(); },
            [&target](const QImage &, const QUrl &) { ++target.completions; },
            box.isValid() ? ImageLoader::DecodeBox([box] { return box; }) : ImageLoader::DecodeBox());
    };
    // Two loads that start together share the download and get the larger of their boxes.
    SizedLoad small;
    SizedLoad large;
    loadBoxed(QStringLiteral("/bomb.png"), small, {30, 30});
    loadBoxed(QStringLiteral("/bomb.png"), large, {80, 40});
    ASSERT_TRUE(QTest::qWaitFor([&] { return small.completions == 1 && large.completions == 1; }, 10000));
    // The square picture is decoded to cover the larger box: 80x40 needs 80 on its long side, so
    // both loads get 80x80.
    EXPECT_EQ(small.size, QSize(80, 80));
    EXPECT_EQ(large.size, QSize(80, 80));

    struct Case
    {
        const char *name;
        const char *path;
        QSize box;
        bool fromMemory;
        QSize decoded;
    };
    // Memory answers only with a cached decode that covers the box. 80x80 covers 60x20, but
    // 200x100 needs a 200x200 decode from disk, which then serves 60x20 too. With no box, the
    // whole 1000x1000 is decoded. The 4x3 picture is never enlarged, so its whole decode answers a
    // larger box from memory.
    const QList<Case> cases = {
        {"a smaller box", "/bomb.png", {60, 20}, true, {80, 80}},
        {"a larger box", "/bomb.png", {200, 100}, false, {200, 200}},
        {"the smaller box again", "/bomb.png", {60, 20}, true, {200, 200}},
        {"no box", "/bomb.png", {}, false, {1000, 1000}},
        {"a picture smaller than its box", "/red.png", {50, 50}, false, {4, 3}},
        {"the whole picture for a larger box", "/red.png", {500, 500}, true, {4, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SizedLoad target;
        loadBoxed(QString::fromLatin1(c.path), target, c.box);
        // A load answered from memory has already completed by the time loadBoxed returns.
        EXPECT_EQ(target.completions == 1, c.fromMemory);
        ASSERT_TRUE(QTest::qWaitFor([&] { return target.completions == 1; }, 10000));
        EXPECT_EQ(target.size, c.decoded);
    }
    // Larger decodes came from the disk cache.
    EXPECT_EQ(server.requestCount(QStringLiteral("/bomb.png")), 1);
}

TEST(ImageLoaderTls, LoadsOverHttpsOnlyFromAServerItTrusts)
{
    // The server presents this certificate, and the loader trusts it only after setCaFile.
    const CannedHttpServer::Certificate certificate;
    ASSERT_TRUE(certificate.isValid());
    CannedHttpServer server(certificate.serverConfiguration());
    server.setReply(QStringLiteral("/red.png"), "image/png", CannedHttpServer::png(Qt::red));
    QTemporaryDir cacheDir;
    ImageLoader loader(cacheDir.path());

    Target untrusted;
    loader.load(server.url(QStringLiteral("/red.png")), &untrusted, QImage(), untrusted.setter(),
                untrusted.completion());
    ASSERT_TRUE(QTest::qWaitFor([&] { return untrusted.completions == 1; }, 10000));
    EXPECT_TRUE(untrusted.failed);
    // The untrusted handshake fails before any request is read, so the count stays 0.
    EXPECT_EQ(server.requestCount(QStringLiteral("/red.png")), 0);

    loader.setCaFile(certificate.certificatePath());
    Target trusted;
    loader.load(server.url(QStringLiteral("/red.png")), &trusted, QImage(), trusted.setter(),
                trusted.completion());
    ASSERT_TRUE(QTest::qWaitFor([&] { return trusted.completions == 1; }, 10000));
    EXPECT_EQ(trusted.shown, QList<QColor>{QColor(Qt::red)});
}

} // namespace
