/*
 * Drives a WebView against a canned HTTP server through a RecordingDelegate that logs each address
 * its veto is asked about, each started and finished load and each failure. Tests cover loading a
 * page and an HTML string against a base address, script answers bound to a context object, bridge
 * addresses that reach the veto yet never load, links the veto refuses, ftp, tel, mailto and file
 * addresses refused without asking the veto or the desktop, a held load stopped at its timeout on
 * the virtual clock, and the main-frame flag passed to the veto.
 */
#include "platform/ui/web/WebView.h"
#include "DesktopUrlRecorder.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/web/WebViewDelegate.h"
#include "support/CannedHttpServer.h"
#include "support/EventWait.h"

#include <QTemporaryDir>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <gtest/gtest.h>
#include <memory>

using velunto::testing::waitFor;
using velunto::ui::WebView;

namespace {

constexpr int kWebViewEngineWaitMs = 20000;

struct RecordingDelegate : velunto::ui::WebViewDelegate
{
    // By default every address is allowed; a test may replace this to refuse some.
    std::function<bool(const QUrl &)> veto = [](const QUrl &) { return true; };
    QList<QUrl> asked;
    int started = 0;
    int finished = 0;
    QStringList failures;

    bool shouldStartLoad(WebView *, const QUrl &url) override
    {
        asked << url;
        return veto(url);
    }
    void didStartLoad(WebView *) override { ++started; }
    void didFinishLoad(WebView *) override { ++finished; }
    void didFailLoad(WebView *, const QString &error) override { failures << error; }
};

// The picture script of the web page screen: a tap on a picture navigates to a bridge address.
const char *const kGetImagesScript = R"(
function getImages() {
    var images = document.getElementsByTagName('img');
    for (var i = 0; i < images.length; i++) {
        images[i].onclick = function () { document.location = 'myweb:imageClick:' + this.src; };
    }
    return images.length;
}
getImages();
)";

class WebViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The shared web profile keeps its cache and cookies under the data folder.
        static QTemporaryDir dataDir;
        velunto::foundation::Paths::setDataDir(dataDir.path());
    }

    void SetUp() override
    {
        // Only a.png is served, so b.png gets the server's 404. The anchor 'out' has no address;
        // the scheme test gives it one before each click.
        server.setReply(QStringLiteral("/page.html"), "text/html",
                        "<html><body><img src='a.png' width='40' height='40'><img src='b.png'>"
                        "<a id='next' href='/next.html'>next</a><a id='out'>out</a></body></html>");
        server.setReply(QStringLiteral("/next.html"), "text/html", "<html><body>next</body></html>");
        server.setReply(QStringLiteral("/a.png"), "image/png", CannedHttpServer::png(Qt::red));
        webView = std::make_unique<WebView>(QRectF(0, 0, 320, 480));
        webView->setDelegate(&delegate);
        webView->show();
    }

    void loadPage()
    {
        webView->loadUrl(server.url(QStringLiteral("/page.html")));
        // Exactly one finished load, so a second report would show up as a failed wait.
        ASSERT_TRUE(waitFor([&] { return delegate.finished == 1; }, kWebViewEngineWaitMs));
    }

    // The context dies with this call, so an answer arriving after the wait gives up is not
    // delivered to these locals.
    QVariant run(const QString &script)
    {
        QObject context;
        bool answered = false;
        QVariant result;
        webView->evaluateJavaScript(script, &context, [&](const QVariant &value) {
            result = value;
            answered = true;
        });
        EXPECT_TRUE(waitFor([&] { return answered; }, kWebViewEngineWaitMs)) << script.toStdString();
        return result;
    }

    velunto::foundation::VirtualClock clock;
    CannedHttpServer server;
    RecordingDelegate delegate;
    std::unique_ptr<WebView> webView;
};

TEST_F(WebViewTest, LoadsAPageAndAnswersScriptsOnlyWhileTheirContextLives)
{
    loadPage();
    EXPECT_EQ(delegate.started, 1);
    EXPECT_TRUE(delegate.failures.isEmpty());
    // Only the page itself was asked about: the page's picture requests do not reach the veto.
    EXPECT_EQ(delegate.asked, QList<QUrl>{server.url(QStringLiteral("/page.html"))});

    bool goneAnswered = false;
    auto gone = std::make_unique<QObject>();
    webView->evaluateJavaScript(QStringLiteral("1 + 1"), gone.get(),
                                [&](const QVariant &) { goneAnswered = true; });
    // The context is destroyed before the engine can answer, so its callback must never run.
    gone.reset();
    // The page holds two pictures; by the time this later script has answered, the dropped
    // callback still has not run.
    EXPECT_EQ(run(QString::fromUtf8(kGetImagesScript)).toInt(), 2);
    EXPECT_FALSE(goneAnswered);
}

TEST_F(WebViewTest, ShowsHtmlAgainstItsBaseAddress)
{
    // The non-Latin title checks that the text survives, and the relative picture address is
    // resolved against the server root given as base.
    webView->loadHtml(
        QStringLiteral("<html><head><title>标题</title></head><body><img src='a.png'></body></html>"),
        server.url(QStringLiteral("/")));
    ASSERT_TRUE(waitFor([&] { return delegate.finished == 1; }, kWebViewEngineWaitMs));
    EXPECT_EQ(run(QStringLiteral("document.title + ' ' + document.images[0].src")).toString(),
              QStringLiteral("标题 ") + server.url(QStringLiteral("/a.png")));
}

TEST_F(WebViewTest, BridgeAddressReachesTheVetoAndIsNeverLoaded)
{
    loadPage();
    run(QString::fromUtf8(kGetImagesScript));
    run(QStringLiteral("document.images[0].click()"));
    // The bridge address is the scheme prefix followed by the picture's absolute address, as set
    // by the onclick handler.
    const QUrl bridge(QStringLiteral("myweb:imageClick:") + server.url(QStringLiteral("/a.png")));
    ASSERT_TRUE(waitFor([&] { return delegate.asked.contains(bridge); }, kWebViewEngineWaitMs));

    // The delegate let it through, yet the page stays where it was and no load is reported.
    EXPECT_EQ(run(QStringLiteral("location.href")).toString(), server.url(QStringLiteral("/page.html")));
    // The veto answered true, yet the view stayed on the page and reported no second start.
    EXPECT_EQ(webView->url(), QUrl(server.url(QStringLiteral("/page.html"))));
    EXPECT_EQ(delegate.started, 1);
    EXPECT_TRUE(delegate.failures.isEmpty());
}

TEST_F(WebViewTest, VetoKeepsThePageFromFollowingALink)
{
    // Refuses only the link target; the page itself still loads.
    delegate.veto = [](const QUrl &url) { return url.path() != u"/next.html"; };
    loadPage();
    run(QStringLiteral("document.getElementById('next').click()"));
    ASSERT_TRUE(waitFor([&] { return delegate.asked.size() == 2; }, kWebViewEngineWaitMs));
    EXPECT_EQ(delegate.asked.last(), QUrl(server.url(QStringLiteral("/next.html"))));

    EXPECT_EQ(run(QStringLiteral("location.pathname")).toString(), QStringLiteral("/page.html"));
    // The veto refused it before any request reached the server.
    EXPECT_EQ(server.requestCount(QStringLiteral("/next.html")), 0);
    EXPECT_EQ(delegate.started, 1);
    EXPECT_TRUE(delegate.failures.isEmpty());
}

TEST_F(WebViewTest, OtherSchemesAreRefusedWithoutAskingTheVetoOrTheDesktop)
{
    // Records what would be handed to the desktop for these four schemes; it must stay empty.
    DesktopUrlRecorder desktop(
        {QStringLiteral("ftp"), QStringLiteral("tel"), QStringLiteral("mailto"), QStringLiteral("file")});
    loadPage();
    auto *page = webView->findChild<QWebEnginePage *>();
    ASSERT_NE(page, nullptr);
    QList<QUrl> ended;
    // Every loading change other than a start is recorded, so a refused navigation's end can be
    // waited for.
    QObject::connect(page, &QWebEnginePage::loadingChanged, [&](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            ended << info.url();
    });

    // A file link in a web page is stopped by the engine itself, before any navigation; loading one
    // directly is checked below.
    for (const QUrl &link :
         {QUrl(QStringLiteral("ftp://example.com/file.txt")), QUrl(QStringLiteral("tel:10086")),
          QUrl(QStringLiteral("mailto:someone@example.com"))}) {
        // The same anchor is reused with each address as its href, then clicked.
        run(QStringLiteral("var out = document.getElementById('out'); out.href = '%1'; out.click();")
                .arg(link.toString()));
        EXPECT_TRUE(waitFor([&] { return ended.contains(link); }, kWebViewEngineWaitMs))
            << link.toString().toStdString();
        EXPECT_FALSE(delegate.asked.contains(link)) << link.toString().toStdString();
    }
    // No wait follows: the checks below show the file address neither navigated nor started a
    // load.
    webView->loadUrl(QUrl(QStringLiteral("file:///etc/passwd")));

    EXPECT_EQ(run(QStringLiteral("location.pathname")).toString(), QStringLiteral("/page.html"));
    EXPECT_TRUE(desktop.opened().isEmpty());
    EXPECT_EQ(delegate.started, 1);
    EXPECT_TRUE(delegate.failures.isEmpty());
}

TEST_F(WebViewTest, LoadStillRunningAtItsTimeoutIsStoppedAndReportedAsFailed)
{
    // The server keeps the request unanswered, so the load is still running when the timeout hits.
    server.hold(QStringLiteral("/page.html"));
    webView->loadUrl(server.url(QStringLiteral("/page.html")), 5000);
    ASSERT_TRUE(waitFor([&] { return server.requestCount(QStringLiteral("/page.html")) == 1; },
                        kWebViewEngineWaitMs));

    // One millisecond short of the 5000 ms timeout, nothing has failed yet; the next millisecond
    // reaches it exactly.
    velunto::testing::advance(clock, 4999);
    EXPECT_TRUE(delegate.failures.isEmpty());
    velunto::testing::advance(clock, 1);
    EXPECT_EQ(delegate.failures.size(), 1);
    EXPECT_FALSE(webView->isLoading());

    // The request was dropped, and nothing more is reported.
    ASSERT_TRUE(waitFor([&] { return server.abandonedCount() == 1; }, kWebViewEngineWaitMs));
    EXPECT_NE(run(QStringLiteral("location.href")).toString(), server.url(QStringLiteral("/page.html")));
    // A stopped load reports neither a late finish nor a second failure.
    EXPECT_EQ(delegate.finished, 0);
    EXPECT_EQ(delegate.failures.size(), 1);
}

} // namespace

TEST_F(WebViewTest, TheVetoLearnsWhetherTheMainFrameNavigates)
{
    // Overrides the three-argument shouldStartLoad, so each address is logged with whether it
    // belongs to the main frame.
    struct FrameDelegate : velunto::ui::WebViewDelegate
    {
        QList<QPair<QUrl, bool>> asked;
        bool shouldStartLoad(WebView *, const QUrl &url, bool isMainFrame) override
        {
            asked << qMakePair(url, isMainFrame);
            return true;
        }
    } frames;
    webView->setDelegate(&frames);
    server.setReply(QStringLiteral("/framed.html"), "text/html",
                    "<html><body><iframe src='/next.html'></iframe></body></html>");
    webView->loadUrl(server.url(QStringLiteral("/framed.html")));
    // At least two, as later asks may follow the frame's load.
    ASSERT_TRUE(waitFor([&] { return frames.asked.size() >= 2; }, kWebViewEngineWaitMs));
    EXPECT_EQ(frames.asked.value(0), qMakePair(QUrl(server.url(QStringLiteral("/framed.html"))), true));
    // The iframe's load is asked about with the main-frame flag false.
    EXPECT_EQ(frames.asked.value(1), qMakePair(QUrl(server.url(QStringLiteral("/next.html"))), false));
    // The fixture delegate goes back before frames goes out of scope, since the view lives on
    // until the fixture is torn down.
    webView->setDelegate(&delegate);
}
