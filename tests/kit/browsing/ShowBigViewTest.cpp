/*
 * Drives the picture browser through its public calls and simulated input, and checks which page
 * it shows, the counter label, the page offsets, picture layout and zoom, and which picture keys
 * reach the network. Each test builds a fresh window with a plain screen and adds a browser to it
 * through open(). Network tests share one sandbox process started once per suite; its request log
 * is read only from the count recorded in SetUp, so a test sees just its own requests. A virtual
 * clock finishes the animations, while waitFor waits for real downloads.
 */
#include "kit/browsing/ShowBigView.h"
#include "kit/browsing/OneImageScrollView.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/containers/ViewController.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/CannedHttpServer.h"
#include "support/Drag.h"
#include "support/EventWait.h"
#include "support/PictureBomb.h"
#include "support/SandboxProcess.h"
#include "support/Screenshot.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtMath>
#include <gtest/gtest.h>
#include <memory>

namespace velunto::kit {
namespace {

using testing::advance;
using testing::waitFor;

// Longest wait, in milliseconds, for a picture to come from the sandbox or canned server before a
// test gives up.
constexpr int kNetworkWait = 15000;
// Long enough for any page snap or zoom animation to finish.
constexpr int kSettleMs = 1000;

// Builds a picture of one flat colour, so shownColour can tell which picture a page shows from a
// single pixel.
ui::Image solidPicture(const QColor &colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return ui::Image(image);
}

// A model that names its picture only by key, with an optional placeholder to show until the
// picture loads.
ShowBigViewModel keyModel(const QString &key, const ui::Image &placeholder = {})
{
    ShowBigViewModel model;
    model.setBigImgUrlStr(key);
    model.setSmallImage(placeholder);
    return model;
}

// A model that already holds its picture in memory and has no key.
ShowBigViewModel pictureModel(const ui::Image &picture)
{
    ShowBigViewModel model;
    model.setBigImage(picture);
    return model;
}

// Reads the top-left pixel of the page's picture, or gives an invalid colour when the page shows
// none, which never equals a real colour.
QColor shownColour(OneImageScrollView *page)
{
    const ui::Image image = page->bodyView()->image();
    return image.isNull() ? QColor() : image.toImage().pixelColor(0, 0);
}

class ShowBigViewTest : public ::testing::Test
{
protected:
    // The data folder is static so it lives for the whole process, and the sandbox and its CDN
    // base are set up once for every test of the suite.
    static void SetUpTestSuite()
    {
        static QTemporaryDir dataDir;
        foundation::Paths::setDataDir(dataDir.path());
        sandbox = new testing::SandboxProcess;
        ASSERT_TRUE(sandbox->isReady()) << sandbox->errorText().toStdString();
        foundation::Config::shared().setValue("cdn_base", sandbox->cdnBase());
    }
    static void TearDownTestSuite()
    {
        delete sandbox;
        sandbox = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(sandbox && sandbox->isReady());
        // Every test sees its own picture requests.
        net::ImageLoader::shared().cancelAllAndClearMemory();
        // Clearing the disk cache as well as memory makes every picture come from the network
        // again, so requestedKeys sees each request.
        net::ImageLoader::shared().clearDisk();
        // Only log entries from this index on belong to the current test.
        requestsBefore = sandbox->requests().size();
        window = std::make_unique<ui::Window>();
        screen = new ui::ViewController;
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        // Lets the window's appearance finish before the test opens the browser.
        advance(clock, kSettleMs);
    }

    // Opens the browser as a screen does: the window's bounds, the first page, the pictures, added to the
    // screen's view.
    ShowBigView *open(const QList<ShowBigViewModel> &models, int first)
    {
        // Pages take the window's width, 375 in these tests, which is why offsets below are
        // multiples of 375.
        auto *browser = new ShowBigView(window->bounds());
        // Set before the models, because setModels reads the recorded number: the last test shows
        // a number outside the new pages falls back to the first page.
        browser->setCurrentNum(first);
        browser->setModels(models);
        screen->view()->addSubview(browser);
        testing::processEvents();
        return browser;
    }

    // The picture keys the CDN was asked for since the test began, in order.
    QStringList requestedKeys() const
    {
        QStringList keys;
        const QList<QJsonObject> all = sandbox->requests();
        // Entries under "/cdn/" are picture requests; mid(5) drops that prefix and the key is
        // unescaped back to its plain form.
        for (qsizetype i = requestsBefore; i < all.size(); ++i) {
            const QString path = all.at(i).value("path").toString();
            if (path.startsWith(u"/cdn/"))
                keys << QUrl::fromPercentEncoding(path.mid(5).toUtf8());
        }
        return keys;
    }

    static testing::SandboxProcess *sandbox;
    foundation::VirtualClock clock;
    qsizetype requestsBefore = 0;
    std::unique_ptr<ui::Window> window;
    ui::ViewController *screen = nullptr;
};

// Shared by every test; null until SetUpTestSuite starts it.
testing::SandboxProcess *ShowBigViewTest::sandbox = nullptr;

const QStringList kTopicKeys = {"seed_topic_1_1.jpg", "seed_topic_1_2.jpg", "seed_topic_3_1.jpg",
                                "seed_topic_4_1.jpg", "seed_topic_4_2.jpg"};

TEST_F(ShowBigViewTest, OpensOnTheTappedPictureLoadsItsNeighboursAndPagesToTheLast)
{
    QList<ShowBigViewModel> models;
    for (const QString &key : kTopicKeys)
        models << keyModel(key);
    // Opening on index 2 means the counter is one-based ("3/5") and the offset is 2 × 375 = 750.
    QPointer<ShowBigView> browser = open(models, 2);

    ASSERT_EQ(browser->bodyViews().size(), 5);
    EXPECT_EQ(browser->btmLabel()->text(), QStringLiteral("3/5"));
    EXPECT_EQ(browser->bodyScrollView()->contentOffset(), QPointF(2 * 375, 0));
    const auto loaded = [&](int page) { return browser->bodyViews().at(page)->hasBeenLoadImage(); };
    ASSERT_TRUE(waitFor([&] { return loaded(1) && loaded(2) && loaded(3); }, kNetworkWait));
    EXPECT_FALSE(loaded(0));
    EXPECT_FALSE(loaded(4));
    // The current page's picture is asked for first, then the one before, then the one after;
    // pages 0 and 4 are not asked for.
    EXPECT_EQ(requestedKeys(), (QStringList{kTopicKeys[2], kTopicKeys[1], kTopicKeys[3]}));
    testing::saveScreenshot(window.get(), QStringLiteral("ShowBigView_third_of_five"));

    // Two swipes to the left reach the last picture; nothing lies beyond it, and a swipe is no tap.
    for (const QString &counter : {QStringLiteral("4/5"), QStringLiteral("5/5")}) {
        // A fling of 200 points to the left moves one page; the loop checks the counter after each
        // page snap has settled.
        testing::drag(browser, QPointF(-200, 0), 10, testing::Release::Fling);
        advance(clock, kSettleMs);
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->btmLabel()->text(), counter);
    }
    EXPECT_EQ(browser->currentNum(), 4);
    EXPECT_EQ(browser->bodyScrollView()->contentOffset(), QPointF(4 * 375, 0));
    ASSERT_TRUE(waitFor([&] { return loaded(4); }, kNetworkWait));
    EXPECT_FALSE(loaded(0));
    // Pages 2, 1, 3 and then 4: arriving at the last page asks only for the picture not yet
    // loaded, and page 0 is still never asked for.
    EXPECT_EQ(requestedKeys().size(), 4);

    // A tap, unlike the swipes above, closes the browser; the pointer is null only after events
    // are processed.
    testing::tap(browser);
    testing::processEvents();
    EXPECT_TRUE(browser.isNull());
}

TEST_F(ShowBigViewTest, PicturesFitTheWidthAndSitInTheMiddleOnlyWhenShorterThanThePage)
{
    struct Case
    {
        const char *name;
        QSize picture;
        QRectF frame;
        QSizeF contentSize;
    };
    // The page is 375 x 667.
    const QList<Case> cases = {
        {"panorama", QSize(750, 300), QRectF(0, 258.5, 375, 150), QSizeF(375, 408.5)},
        {"tall", QSize(300, 1200), QRectF(0, 0, 375, 1500), QSizeF(375, 1500)},
        {"small square", QSize(100, 100), QRectF(0, 146, 375, 375), QSizeF(375, 521)},
    };
    QList<ShowBigViewModel> models;
    for (const Case &c : cases)
        models << pictureModel(solidPicture(Qt::red, c.picture.width(), c.picture.height()));
    // Cases, traced on a 375 × 667 page: a 750 × 300 panorama scales to 375 × 150 and sits at (667
    // − 150) / 2 = 258.5, so the content height is 258.5 + 150 = 408.5. A 300 × 1200 picture
    // scales to 375 × 1500 and starts at the top. A 100 × 100 square grows to 375 × 375 at (667 −
    // 375) / 2 = 146, giving 146 + 375 = 521.
    ShowBigView *browser = open(models, 1);

    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        OneImageScrollView *page = browser->bodyViews().at(i);
        EXPECT_TRUE(page->hasBeenLoadImage());
        EXPECT_EQ(page->bodyView()->frame(), cases[i].frame);
        EXPECT_EQ(page->contentSize(), cases[i].contentSize);
        EXPECT_EQ(page->contentOffset(), QPointF(0, 0));
    }
    // A tall picture scrolls down from its top; a page keeps its first picture.
    OneImageScrollView *tall = browser->bodyViews().at(1);
    // The tall page scrolls at most 1500 − 667 = 833 points down.
    EXPECT_EQ(tall->maximumContentOffset(), QPointF(0, 1500 - 667));
    // A page keeps the first picture it was given, so this blue picture changes neither the colour
    // nor the frame.
    tall->setImage(solidPicture(Qt::blue, 10, 10));
    EXPECT_EQ(shownColour(tall), QColor(Qt::red));
    EXPECT_EQ(tall->bodyView()->frame(), cases[1].frame);
}

TEST_F(ShowBigViewTest, ZoomsFromTheFittedSizeToTwiceItKeepingThePictureCentred)
{
    ShowBigView *browser = open({pictureModel(solidPicture(Qt::red, 750, 300))}, 0);
    OneImageScrollView *page = browser->bodyViews().at(0);
    ui::ImageView *picture = page->bodyView();

    // An animated zoom; halfway through its animation the scale lies strictly between 1 and 2, and
    // the picture stays centred vertically at 333.5 with its left edge at 0.
    page->setZoomScale(2, true);
    advance(clock, ui::ScrollView::kAnimationMs / 2);
    const qreal midway = page->zoomScale();
    EXPECT_GT(midway, 1);
    EXPECT_LT(midway, 2);
    EXPECT_DOUBLE_EQ(picture->center().y(), 667 / 2.0);
    EXPECT_DOUBLE_EQ(picture->x(), 0);
    advance(clock, kSettleMs);
    EXPECT_EQ(page->zoomScale(), 2);
    // At twice the fitted size the picture is 750 × 300 and sits at (667 − 300) / 2 = 183.5.
    EXPECT_EQ(picture->frame(), QRectF(0, 183.5, 750, 300));

    // Scales are clamped to the range from 1 to 2: asking for 5 leaves 2 and asking for 0.5 gives
    // 1, back at the fitted frame.
    page->setZoomScale(5);
    EXPECT_EQ(page->zoomScale(), 2);
    page->setZoomScale(0.5);
    EXPECT_EQ(page->zoomScale(), 1);
    EXPECT_EQ(picture->frame(), QRectF(0, 258.5, 375, 150));

    // The wheel with Ctrl held stands in for a pinch.
    const QPointF centre(187, 333);
    // One wheel notch (120 units) with Ctrl held, sent straight to the page.
    QWheelEvent wheel(centre, page->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &wheel);
    // One notch moves the scale from 1 to 1.25, and the picture stays centred vertically.
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.25);
    EXPECT_DOUBLE_EQ(picture->center().y(), 667 / 2.0);

    // A tap on the zoomed picture closes the browser.
    QPointer<ShowBigView> guard(browser);
    testing::tap(picture);
    testing::processEvents();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ShowBigViewTest, PictureInMemoryWinsAndKeysOutsideTheCdnNeverReachTheNetwork)
{
    // Keys that climb out of the CDN folder, a full address on the sandbox itself, another scheme,
    // and a scheme-relative address; none of them may be requested.
    const QString sameServer = sandbox->cdnBase() + QStringLiteral("/seed_task_1002.png");
    const ui::Image placeholder = solidPicture(Qt::green, 4, 4);
    const QStringList unsafeKeys = {
        QStringLiteral("../api/seed_task_1001.png"), QStringLiteral("avatars/../../seed_task_1001.png"),
        sameServer, QStringLiteral("javascript:alert(1)"), QStringLiteral("//127.0.0.1/seed_task_1003.png")};
    for (const QString &key : unsafeKeys) {
        SCOPED_TRACE(key.toStdString());
        // Each page keeps its green placeholder and never counts as loaded; the browser is removed
        // before the next key.
        ShowBigView *browser = open({keyModel(key, placeholder)}, 0);
        OneImageScrollView *page = browser->bodyViews().at(0);
        EXPECT_EQ(shownColour(page), QColor(Qt::green));
        EXPECT_FALSE(page->hasBeenLoadImage());
        browser->removeFromSuperview();
    }

    // The page in the middle has its picture in memory and a key as well; the last one is a safe key,
    // requested after the others, so once it has arrived every request made before it has been logged.
    ShowBigViewModel both = pictureModel(solidPicture(Qt::red, 20, 20));
    // This page has both a picture in memory and a key; the in-memory picture is shown (red) and
    // its key is never requested.
    both.setBigImgUrlStr(QStringLiteral("seed_banner_1.jpg"));
    ShowBigView *browser = open({keyModel(unsafeKeys.first(), placeholder), both,
                                 keyModel(QStringLiteral("seed_task_1004.png"), placeholder)},
                                1);
    EXPECT_EQ(shownColour(browser->bodyViews().at(1)), QColor(Qt::red));
    ASSERT_TRUE(waitFor([&] { return browser->bodyViews().at(2)->hasBeenLoadImage(); }, kNetworkWait));
    EXPECT_NE(shownColour(browser->bodyViews().at(2)), QColor(Qt::green));
    // Only the last key reaches the CDN; the first page's key and the middle page's key produce no
    // request.
    EXPECT_EQ(requestedKeys(), QStringList{QStringLiteral("seed_task_1004.png")});
}

TEST_F(ShowBigViewTest, MovesToAPageByNumberAndRebuildsThePagesForNewPictures)
{
    QList<ShowBigViewModel> five;
    for (int i = 0; i < 5; ++i)
        five << pictureModel(solidPicture(QColor::fromHsv(i * 60, 255, 255), 40, 30));
    ShowBigView *browser = open(five, 0);
    EXPECT_EQ(browser->btmLabel()->text(), QStringLiteral("1/5"));

    // Moving by number is immediate and loads the neighbour before (page 3) but not page 2.
    browser->setCurrentNum(4);
    EXPECT_EQ(browser->bodyScrollView()->contentOffset(), QPointF(4 * 375, 0));
    EXPECT_EQ(browser->btmLabel()->text(), QStringLiteral("5/5"));
    EXPECT_TRUE(browser->bodyViews().at(3)->hasBeenLoadImage());
    EXPECT_FALSE(browser->bodyViews().at(2)->hasBeenLoadImage());
    // A number past the pages is recorded but moves nothing.
    browser->setCurrentNum(9);
    // Number 9 lies beyond the five pages, so the offset and counter stay on the last page.
    EXPECT_EQ(browser->bodyScrollView()->contentOffset(), QPointF(4 * 375, 0));
    EXPECT_EQ(browser->btmLabel()->text(), QStringLiteral("5/5"));

    QPointer<OneImageScrollView> oldPage = browser->bodyViews().at(0);
    // setModels empties the page list at once; the old pages are deleted only once events are
    // processed, and new pages appear after that.
    browser->setModels(
        {pictureModel(solidPicture(Qt::red, 40, 30)), pictureModel(solidPicture(Qt::blue, 40, 30))});
    EXPECT_TRUE(browser->bodyViews().isEmpty());
    testing::processEvents();
    EXPECT_TRUE(oldPage.isNull());
    ASSERT_EQ(browser->bodyViews().size(), 2);
    // The recorded number names none of the new pages: the browser shows the first.
    EXPECT_EQ(browser->currentNum(), 0);
    EXPECT_EQ(browser->bodyScrollView()->contentOffset(), QPointF(0, 0));
    // Two pages of 375 give a content width of 750.
    EXPECT_EQ(browser->bodyScrollView()->contentSize(), QSizeF(750, 667));
    EXPECT_EQ(browser->btmLabel()->text(), QStringLiteral("1/2"));
    EXPECT_EQ(shownColour(browser->bodyViews().at(1)), QColor(Qt::blue));
}

// A page decodes its picture as wide as it shows it at its largest zoom, not at the picture's own size.
TEST(OneImageScrollViewDecoding, DecodesAPictureBombAtThePageWidthTimesTheLargestZoom)
{
    // This test has no fixture, so it sets up its own data folder and clears the loader's memory
    // itself.
    static QTemporaryDir dataDir;
    foundation::Paths::setDataDir(dataDir.path());
    net::ImageLoader::shared().cancelAllAndClearMemory();
    CannedHttpServer server;
    // A 6000 × 3000 PNG, served only to this test, with the page decoding it from this server's
    // address.
    server.setReply(QStringLiteral("/cdn/bomb.png"), "image/png", testing::pictureBombPng({6000, 3000}));
    foundation::Config &config = foundation::Config::shared();
    const QString cdnBase = config.value("cdn_base");
    // The CDN base is swapped only around loadImage and restored right after, so the request must
    // take its address when loadImage is called.
    config.setValue("cdn_base", server.url(QStringLiteral("/cdn")));

    OneImageScrollView page(QRectF(0, 0, 375, 667));
    page.loadImage(QStringLiteral("bomb.png"), ui::Image());
    config.setValue("cdn_base", cdnBase);
    ASSERT_TRUE(waitFor([&] { return page.hasBeenLoadImage(); }, kNetworkWait));
    // The expected decoded width is 375 × the largest zoom × the device pixel ratio, rounded up;
    // the height keeps the 2:1 shape.
    const int wide = qCeil(375 * OneImageScrollView::kMaximumZoomScale * page.devicePixelRatioF());
    EXPECT_EQ(page.bodyView()->image().toImage().size(), QSize(wide, wide / 2));
    // Shown at the page width, the picture is 375 × 187.5 and sits at (667 − 187.5) / 2 = 239.75.
    EXPECT_EQ(page.bodyView()->frame(), QRectF(0, 239.75, 375, 187.5));
}

} // namespace
} // namespace velunto::kit
