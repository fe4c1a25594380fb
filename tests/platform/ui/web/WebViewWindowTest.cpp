// The first web page shown in a window leaves the window as it was: the same native window, drawn from its
// own backing store. Composed through GL instead, the window would trade its native window for a GL one,
// black until its first GL frame. The offscreen platform has no GL: there the case also runs itself again
// under X11 (Xvfb), when that is installed.
#include "platform/foundation/Paths.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/WebViewDelegate.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using velunto::testing::waitFor;
using velunto::ui::WebView;

namespace webviewwindowtest {

constexpr int kEngineWaitMs = 20000;

struct LoadCounter : velunto::ui::WebViewDelegate
{
    int ended = 0;
    void didFinishLoad(WebView *) override { ++ended; }
    void didFailLoad(WebView *, const QString &) override { ++ended; }
};

} // namespace webviewwindowtest

TEST(WebViewWindow, FirstPageShownKeepsTheWindowAndItsBackingStore)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (QGuiApplication::platformName() == u"offscreen" && !xvfb.isEmpty()) {
        QProcess underX11;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Under the sanitizers, the X11 run does not look for leaks: the X11 platform's libraries (D-Bus, a
        // plugin unloaded by then) keep allocations to the end, and the same test run here without X11 checks
        // ours.
        if (const QString asan = env.value(QStringLiteral("ASAN_OPTIONS")); !asan.isEmpty())
            env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":detect_leaks=0"));
        underX11.setProcessEnvironment(env);
        underX11.setProcessChannelMode(QProcess::MergedChannels);
        underX11.start(
            xvfb,
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 800x800x24"),
             QCoreApplication::applicationFilePath(),
             QStringLiteral("--gtest_filter=WebViewWindow.FirstPageShownKeepsTheWindowAndItsBackingStore")});
        ASSERT_TRUE(underX11.waitForFinished(100000));
        EXPECT_EQ(underX11.exitCode(), 0) << underX11.readAll().toStdString();
    }

    QTemporaryDir dataDir;
    velunto::foundation::Paths::setDataDir(dataDir.path());
    QWidget window;
    window.resize(375, 667);
    window.show();
    const WId nativeWindow = window.winId();
    ASSERT_TRUE(window.windowHandle());
    const QSurface::SurfaceType surface = window.windowHandle()->surfaceType();

    webviewwindowtest::LoadCounter loads;
    auto *view = new WebView(QRectF(0, 100, 375, 400), &window);
    view->setDelegate(&loads);
    view->show();
    view->loadHtml(QStringLiteral("<html><body style='background:white'>page</body></html>"),
                   QUrl(QStringLiteral("http://127.0.0.1/")));
    ASSERT_TRUE(waitFor([&] { return loads.ended == 1; }, webviewwindowtest::kEngineWaitMs));
    bool painted = false;
    QObject context;
    view->evaluateJavaScript(
        QStringLiteral("new Promise(function (done) { requestAnimationFrame(function () {"
                       " requestAnimationFrame(function () { done(true); }); }); })"),
        &context, [&painted](const QVariant &) { painted = true; });
    ASSERT_TRUE(waitFor([&] { return painted; }, webviewwindowtest::kEngineWaitMs));

    EXPECT_EQ(window.winId(), nativeWindow) << "the window was made again when the page showed";
    EXPECT_EQ(window.windowHandle()->surfaceType(), surface);
}
