#include "platform/services/PhotoAlbum.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/web/WebPageDrag.h"
#include "platform/ui/web/WebView.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "tasks/TaskDetailVC.h"

#include <QDir>
#include <QFile>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

namespace velunto::tasks {
namespace {

using testing::findByText;
using testing::findView;
using testing::tap;
using testing::waitFor;

constexpr int kEngineWait = 20000;
constexpr int kProbeAttempts = 5;

// The step page of the demo task 1001 of the shared sandbox: a cover picture ("cover"), a text ("intro").
class StepPageBridgeTest : public testing::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(album.isValid());
        services::PhotoAlbum::setFolder(album.path());
        screen = new TaskDetailVC;
        screen->setTaskData({{"id", 1001}, {"stepUrl", sandbox().apiBase() + "/Task/Step/id/1001"}});
        show(screen);
        ASSERT_TRUE(pageReady());
        cover = elementCentre("cover");
        intro = elementCentre("intro");
    }
    void TearDown() override
    {
        services::PhotoAlbum::setFolder(QString());
        ScreenTest::TearDown();
    }

    QVariant run(const QString &script)
    {
        QObject context;
        bool answered = false;
        QVariant result;
        screen->webView()->evaluateJavaScript(script, &context, [&](const QVariant &value) {
            result = value;
            answered = true;
        });
        EXPECT_TRUE(waitFor([&] { return answered; }, kEngineWait)) << script.toStdString();
        return result;
    }
    // Once the page has loaded and reports its touches.
    bool pageReady()
    {
        return waitFor([this] { return run("window.veluntoTouchReports === true").toBool(); }, kEngineWait);
    }
    QPoint elementCentre(const QString &id)
    {
        const QVariantList centre =
            run(QStringLiteral("(function () { var r = document.getElementById('%1')"
                               ".getBoundingClientRect(); return [r.left + r.width / 2,"
                               " r.top + r.height / 2]; })()")
                    .arg(id))
                .toList();
        return QPoint(centre.value(0).toInt(), centre.value(1).toInt());
    }
    QWidget *page() { return screen->webView()->findChild<QWebEngineView *>()->focusProxy(); }
    static QPointingDevice *touchScreen()
    {
        static QPointingDevice *device = QTest::createTouchDevice();
        return device;
    }
    // Waits until the page takes input of `kind` ("touchstart", "mousemove"). The engine drops touches
    // until it has learnt that the page listens for them, which a loaded page does not promise. So the
    // text, where input starts nothing, is touched (or hovered) until the page has seen one; input reaches
    // the page in the order it was made, so every touch after that is seen, and none of the probes can
    // come after it.
    bool inputReachesThePage(const char *kind)
    {
        const QString seen = QStringLiteral("window.veluntoSeen_%1").arg(QString::fromLatin1(kind));
        run(QStringLiteral("if (%1 === undefined) { %1 = 0; document.addEventListener('%2',"
                           " function () { ++%1; }, true); }")
                .arg(seen, QString::fromLatin1(kind)));
        const bool touch = QByteArray(kind) == "touchstart";
        for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
            if (touch) {
                QTest::touchEvent(page(), touchScreen()).press(0, intro);
                QTest::touchEvent(page(), touchScreen()).release(0, intro);
            } else {
                QTest::mouseMove(page(), intro + QPoint(attempt % 2, 0));
            }
            if (waitFor([&] { return run(seen + QStringLiteral(" > 0")).toBool(); },
                        kEngineWait / kProbeAttempts))
                return true;
        }
        return false;
    }
    // Touches `at` once the page takes touches.
    bool touch(const QPoint &at)
    {
        if (!inputReachesThePage("touchstart"))
            return false;
        QTest::touchEvent(page(), touchScreen()).press(0, at);
        return true;
    }
    bool timerStarts()
    {
        return waitFor([this] { return screen->isPressTimerRunning(); }, kEngineWait);
    }
    bool timerStops()
    {
        return waitFor([this] { return !screen->isPressTimerRunning(); }, kEngineWait);
    }
    ui::ActionSheet *pictureSheet() { return findView<ui::ActionSheet>(&window(), "pictureSheet"); }
    QStringList savedPictures() { return QDir(album.path()).entryList(QDir::Files); }

    QTemporaryDir album;
    TaskDetailVC *screen = nullptr;
    QPoint cover;
    QPoint intro;
};

TEST_F(StepPageBridgeTest, ASecondsTouchOnAPictureOffersToSaveIt)
{
    ASSERT_TRUE(touch(cover));
    ASSERT_TRUE(timerStarts());
    EXPECT_EQ(screen->imageUrl(), sandbox().cdnBase() + "/seed_banner_1.jpg");
    advance(TaskDetailVC::kLongPressMs - 1);
    EXPECT_FALSE(pictureSheet());
    advance(1);
    ui::ActionSheet *sheet = pictureSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->tag(), TaskDetailVC::kPictureSheetTag);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "保存图片");
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "取消");
    EXPECT_FALSE(screen->isPressTimerRunning());

    tap(findByText(&window(), "保存图片"));
    ASSERT_TRUE(waitFor([this] { return !savedPictures().isEmpty(); }, kEngineWait));
    const QImage saved(QDir(album.path()).filePath(savedPictures().first()));
    EXPECT_EQ(saved.size(), QSize(750, 300));
    QTest::touchEvent(page(), touchScreen()).release(0, cover);

    // An album that cannot be written says why.
    QFile blocker(album.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    services::PhotoAlbum::setFolder(album.filePath("blocked/Velunto"));
    // (After the sheet the engine may miss the next touch: it is given again until it counts.)
    bool pressed = false;
    for (int attempt = 0; attempt < kProbeAttempts && !pressed; ++attempt) {
        QTest::touchEvent(page(), touchScreen()).press(0, cover);
        pressed = waitFor([this] { return screen->isPressTimerRunning(); }, kEngineWait / kProbeAttempts);
        if (!pressed)
            QTest::touchEvent(page(), touchScreen()).release(0, cover);
    }
    ASSERT_TRUE(pressed);
    advance(TaskDetailVC::kLongPressMs);
    ASSERT_TRUE(pictureSheet());
    tap(findByText(&window(), "保存图片"));
    EXPECT_TRUE(
        waitFor([this] { return findByText(&window(), services::PhotoAlbum::kErrorDomain); }, kEngineWait));
    QTest::touchEvent(page(), touchScreen()).release(0, cover);
}

TEST_F(StepPageBridgeTest, AMousePressStandsInForTheTouchOnADesktop)
{
    ASSERT_TRUE(inputReachesThePage("mousemove"));
    // A press reaches the page once it has been held still for a moment (a drag would scroll instead).
    QTest::mousePress(page(), Qt::LeftButton, {}, cover);
    advance(ui::WebPageDrag::kPressHoldMs);
    ASSERT_TRUE(timerStarts());
    advance(TaskDetailVC::kLongPressMs);
    ASSERT_TRUE(pictureSheet());
    tap(findByText(&window(), "取消"));
    QTest::mouseRelease(page(), Qt::LeftButton, {}, cover);
    EXPECT_TRUE(savedPictures().isEmpty());

    // Releasing early shows nothing.
    QTest::mousePress(page(), Qt::LeftButton, {}, cover);
    advance(ui::WebPageDrag::kPressHoldMs);
    ASSERT_TRUE(timerStarts());
    QTest::mouseRelease(page(), Qt::LeftButton, {}, cover);
    ASSERT_TRUE(timerStops());
    advance(TaskDetailVC::kLongPressMs);
    EXPECT_FALSE(pictureSheet());

    // Nor does a drag that starts on the picture.
    QTest::mousePress(page(), Qt::LeftButton, {}, cover);
    QTest::mouseMove(page(), cover - QPoint(0, 40));
    advance(ui::WebPageDrag::kPressHoldMs + TaskDetailVC::kLongPressMs);
    QTest::mouseRelease(page(), Qt::LeftButton, {}, cover - QPoint(0, 40));
    EXPECT_FALSE(screen->isPressTimerRunning());
    EXPECT_FALSE(pictureSheet());
}

TEST_F(StepPageBridgeTest, LiftingMovingOrTouchingTextShowsNothing)
{
    ASSERT_TRUE(touch(cover));
    ASSERT_TRUE(timerStarts());
    QTest::touchEvent(page(), touchScreen()).release(0, cover);
    ASSERT_TRUE(timerStops());

    QTest::touchEvent(page(), touchScreen()).press(0, cover);
    ASSERT_TRUE(timerStarts());
    QTest::touchEvent(page(), touchScreen()).move(0, cover + QPoint(20, 10));
    ASSERT_TRUE(timerStops());
    QTest::touchEvent(page(), touchScreen()).release(0, cover + QPoint(20, 10));

    // A touch on text forgets the last picture and starts nothing.
    QTest::touchEvent(page(), touchScreen()).press(0, intro);
    ASSERT_TRUE(waitFor([this] { return screen->imageUrl().isEmpty(); }, kEngineWait));
    run("1");
    EXPECT_FALSE(screen->isPressTimerRunning());
    advance(TaskDetailVC::kLongPressMs);
    EXPECT_FALSE(pictureSheet());
    QTest::touchEvent(page(), touchScreen()).release(0, intro);
}

TEST_F(StepPageBridgeTest, UnknownAndMalformedReportsAreIgnored)
{
    ASSERT_TRUE(touch(cover));
    ASSERT_TRUE(timerStarts());
    const QString url = screen->imageUrl();
    for (const char *report : {"myweb:touch:zzz", "myweb:touch:start:abc:1", "myweb:touch:start:Infinity:3",
                               "myweb:touch", "myweb:touch:start:5"}) {
        run(QStringLiteral("document.location = '%1'").arg(QString::fromLatin1(report)));
        run("1");
        EXPECT_TRUE(screen->isPressTimerRunning()) << report;
        EXPECT_EQ(screen->imageUrl(), url) << report;
    }
    // The page stays where it is.
    EXPECT_EQ(run("document.getElementById('cover') !== null").toBool(), true);
    advance(TaskDetailVC::kLongPressMs);
    EXPECT_TRUE(pictureSheet());
    QTest::touchEvent(page(), touchScreen()).release(0, cover);
}

TEST_F(StepPageBridgeTest, APageOfAnotherHostReportsNothing)
{
    // The same page under another host name.
    QUrl other(sandbox().apiBase() + "/Task/Step/id/1001");
    other.setHost("localhost");
    screen->webView()->loadUrl(other);
    ASSERT_TRUE(waitFor(
        [this] {
            return run("location.hostname === 'localhost' && window.veluntoTouchReports === true").toBool();
        },
        kEngineWait));
    // The page has reported the touch (it keeps the point) and the report has been decided on.
    intro = elementCentre("intro");
    const QPoint otherCover = elementCentre("cover");
    ASSERT_TRUE(touch(otherCover));
    ASSERT_TRUE(waitFor(
        [&] {
            return run(QStringLiteral("window.x === %1 && window.y === %2")
                           .arg(otherCover.x())
                           .arg(otherCover.y()))
                .toBool();
        },
        kEngineWait));
    run("1");
    EXPECT_FALSE(screen->isPressTimerRunning());
    EXPECT_TRUE(screen->imageUrl().isEmpty());
    QTest::touchEvent(page(), touchScreen()).release(0, elementCentre("cover"));
}

} // namespace
} // namespace velunto::tasks
