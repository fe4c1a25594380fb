// This program links no part of the web engine: the first web view it makes loads the engine's module,
// which still loads a page and hands the page's bridge addresses to the view's veto. It starts the engine as
// the app does, with nothing in the environment about the engine's sandbox.
#include "platform/foundation/Paths.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/WebViewDelegate.h"
#include "support/CannedHttpServer.h"
#include "support/EventWait.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using velunto::testing::waitFor;
using velunto::ui::WebView;

namespace {

constexpr int kEngineWait = 20000;

// The libraries mapped into this process.
QByteArray loadedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

// The warnings logged while the test runs.
QStringList g_warnings;

void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

struct Veto : velunto::ui::WebViewDelegate
{
    QList<QUrl> asked;
    int finished = 0;

    bool shouldStartLoad(WebView *, const QUrl &url) override
    {
        asked << url;
        return true;
    }
    void didFinishLoad(WebView *) override { ++finished; }
};

} // namespace

TEST(FirstWebView, LoadsTheEngineThenAPageWhoseBridgeAddressReachesTheVeto)
{
    QTemporaryDir dataDir;
    velunto::foundation::Paths::setDataDir(dataDir.path());
    // Started as root, the engine ends the process unless its sandbox is off: the app sees to it itself.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    const QtMessageHandler previousHandler = qInstallMessageHandler(recordWarning);
    ASSERT_TRUE(loadedLibraries().contains("libQt6Widgets")) << "the maps were not this process's";
    EXPECT_FALSE(loadedLibraries().contains("libQt6WebEngineCore"));
    EXPECT_FALSE(loadedLibraries().contains("libvelunto_webengine"));

    CannedHttpServer server;
    server.setReply(QStringLiteral("/page.html"), "text/html",
                    "<html><body><a id='touch' href='myweb:touch:1'>touch</a></body></html>");
    Veto veto;
    WebView view(QRectF(0, 0, 320, 480));
    view.setDelegate(&veto);
    view.show();
    EXPECT_TRUE(loadedLibraries().contains("libvelunto_webengine"));
    EXPECT_TRUE(loadedLibraries().contains("libQt6WebEngineCore"));

    view.loadUrl(server.url(QStringLiteral("/page.html")));
    ASSERT_TRUE(waitFor([&] { return veto.finished == 1; }, kEngineWait));
    QObject context;
    view.evaluateJavaScript(QStringLiteral("document.getElementById('touch').click()"), &context);
    ASSERT_TRUE(
        waitFor([&] { return veto.asked.contains(QUrl(QStringLiteral("myweb:touch:1"))); }, kEngineWait));
    EXPECT_EQ(view.url(), server.url(QStringLiteral("/page.html")));

    qInstallMessageHandler(previousHandler);
    const bool root = geteuid() == 0;
    EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), root);
    EXPECT_EQ(g_warnings.filter(QStringLiteral("sandbox")).size(), root ? 1 : 0)
        << g_warnings.join('\n').toStdString();
}
