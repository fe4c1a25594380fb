/*
 * Loads a long page into a WebView from a canned server, with a script that counts the mousedown,
 * click and mousemove events reaching the document, and drives the view's page widget with
 * synthetic mouse and wheel events. SetUp waits for one finished load and then hovers until a move
 * reaches the page; the drag test also waits until the wheel scrolls it. The tests then check that
 * a drag scrolls without selecting or pressing anything, while a tap clicks and a press held for
 * WebPageDrag::kPressHoldMs on the virtual clock reaches the page.
 */
#include "platform/ui/web/WebPageDrag.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/WebViewDelegate.h"
#include "support/CannedHttpServer.h"
#include "support/EventWait.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

using velunto::testing::waitFor;
using velunto::ui::WebPageDrag;
using velunto::ui::WebView;

namespace {

constexpr int kEngineWait = 20000;
// Each probe splits kEngineWait over its attempts, so 5 attempts of 4000 ms keep a whole probe
// within the same 20000 ms as one engine wait.
constexpr int kProbeAttempts = 5;

struct LoadCounter : velunto::ui::WebViewDelegate
{
    int finished = 0;
    void didFinishLoad(WebView *) override { ++finished; }
};

// A long page of text that counts the mouse's presses, clicks and moves it sees.
class WebPageDragTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static, so the folder outlives every test of the suite and is set once before any view
        // is made.
        static QTemporaryDir dataDir;
        velunto::foundation::Paths::setDataDir(dataDir.path());
    }

    void SetUp() override
    {
        QByteArray text;
        for (int line = 0; line < 200; ++line)
            text += "<p>Line of text that a drag must scroll, never select.</p>";
        // The listeners are added with capture set to true, so each event is counted at the
        // document before anything in the page can stop it.
        server.setReply(
            QStringLiteral("/long.html"), "text/html",
            "<html><body style='font-size:20px'>" + text +
                "<script>window.seen = {mousedown: 0, click: 0, mousemove: 0};"
                "['mousedown', 'click', 'mousemove'].forEach(function (kind) {"
                " document.addEventListener(kind, function () { ++window.seen[kind]; }, true); });"
                "</script></body></html>");
        webView = std::make_unique<WebView>(QRectF(0, 0, 320, 480));
        webView->setDelegate(&delegate);
        webView->show();
        webView->loadUrl(server.url(QStringLiteral("/long.html")));
        ASSERT_TRUE(waitFor([&] { return delegate.finished == 1; }, kEngineWait));
        ASSERT_TRUE(mouseReachesThePage());
    }

    // Runs a script and spins the event loop until it answers. The context dies with this call,
    // and an answer bound to a dead context is not delivered, so a late answer never writes to
    // these locals once they are gone.
    QVariant run(const QString &script)
    {
        QObject context;
        bool answered = false;
        QVariant result;
        webView->evaluateJavaScript(script, &context, [&](const QVariant &value) {
            result = value;
            answered = true;
        });
        EXPECT_TRUE(waitFor([&] { return answered; }, kEngineWait)) << script.toStdString();
        return result;
    }
    int seen(const char *kind) { return run(QStringLiteral("window.seen.%1").arg(kind)).toInt(); }
    // Allows 2 px of slack, so a fractional position such as 299.5 still counts as 300.
    bool scrolledTo(double y) { return std::abs(run("window.scrollY").toDouble() - y) < 2; }
    // Events are sent to the focus proxy of the engine's view, the widget that takes input for the
    // page.
    QWidget *page() { return webView->findChild<QWebEngineView *>()->focusProxy(); }
    // The engine takes input once the page is on screen: hover until the page has seen a move.
    bool mouseReachesThePage()
    {
        for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
            // The x position alternates between 100 and 101, so each attempt moves the pointer
            // instead of repeating one position.
            QTest::mouseMove(page(), QPoint(100 + attempt % 2, 100));
            if (waitFor([&] { return seen("mousemove") > 0; }, kEngineWait / kProbeAttempts))
                return true;
        }
        return false;
    }
    // The engine scrolls a page once it has drawn it: turn the wheel until the page moves, then go back up.
    bool pageScrolls()
    {
        for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
            // One wheel notch (angle delta -120 on y) at the middle of the 320 by 480 view, sent
            // straight to the page widget.
            QWheelEvent wheel(QPointF(160, 240), page()->mapToGlobal(QPointF(160, 240)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(page(), &wheel);
            if (waitFor([&] { return run("window.scrollY").toDouble() > 0; }, kEngineWait / kProbeAttempts)) {
                // Back to the top, so the drag test measures from a scroll position of 0.
                run("window.scrollTo(0, 0)");
                return waitFor([&] { return scrolledTo(0); }, kEngineWait);
            }
        }
        return false;
    }
    // Presses at from, moves in 10 equal steps and releases at from minus by; a negative by drags
    // downward. For from (160, 400) and by 300 the steps are 30 px and the release is at (160,
    // 100).
    void dragUp(const QPoint &from, int by)
    {
        QTest::mousePress(page(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(page(), from - QPoint(0, by * step / 10));
        QTest::mouseRelease(page(), Qt::LeftButton, {}, from - QPoint(0, by));
    }

    velunto::foundation::VirtualClock clock;
    CannedHttpServer server;
    LoadCounter delegate;
    std::unique_ptr<WebView> webView;
};

TEST_F(WebPageDragTest, ADragScrollsThePageAsAFingerWouldAndSelectsNothing)
{
    // Dragging only means something once the engine scrolls the page at all.
    ASSERT_TRUE(pageScrolls());
    // The page follows the pointer point for point.
    dragUp(QPoint(160, 400), 300);
    // Dragging the pointer up by 300 scrolls the page down by the same 300, as a finger would.
    EXPECT_TRUE(waitFor([&] { return scrolledTo(300); }, kEngineWait)) << run("window.scrollY").toDouble();
    EXPECT_EQ(run("window.getSelection().toString()").toString(), QString());
    // Neither a press nor a click reached the page: the drag was taken as a scroll.
    EXPECT_EQ(seen("mousedown"), 0);
    EXPECT_EQ(seen("click"), 0);

    // A drag down by 200 brings the page back from 300 to 100.
    dragUp(QPoint(160, 100), -200);
    EXPECT_TRUE(waitFor([&] { return scrolledTo(100); }, kEngineWait)) << run("window.scrollY").toDouble();
    EXPECT_EQ(seen("click"), 0);
}

TEST_F(WebPageDragTest, ATapClicksAndAPressHeldStillReachesThePage)
{
    QTest::mouseClick(page(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(waitFor([&] { return seen("click") == 1; }, kEngineWait));
    EXPECT_EQ(seen("mousedown"), 1);

    // A press that neither moves nor ends reaches the page after a moment (a long press on a picture).
    QTest::mousePress(page(), Qt::LeftButton, {}, QPoint(100, 200));
    // A 3 by 2 px move is too small to count as a drag, so the press is still held still and the
    // page has not yet seen it.
    QTest::mouseMove(page(), QPoint(103, 202));
    EXPECT_EQ(seen("mousedown"), 1);
    velunto::testing::advance(clock, WebPageDrag::kPressHoldMs);
    EXPECT_TRUE(waitFor([&] { return seen("mousedown") == 2; }, kEngineWait));
    QTest::mouseRelease(page(), Qt::LeftButton, {}, QPoint(103, 202));
    EXPECT_TRUE(waitFor([&] { return seen("click") == 2; }, kEngineWait));
    // The held press scrolled nothing.
    EXPECT_EQ(run("window.scrollY").toDouble(), 0);
}

} // namespace
