/*
 * Pushes the web page screen on a fresh navigation stack and checks how it loads pages from a
 * local HTTP server: the title and loading indicator, scripts it runs in the page, stored copies
 * of pages shown before, the load timeout, and which schemes it refuses. PageServer answers fixed
 * pages, or holds requests unanswered to simulate slow loads. RecordingWebScreen logs every
 * navigation the page asks for and every finished load, then defers to the real screen. Timeouts
 * and transitions run on a virtual clock, while the page engine's own work is awaited in real time
 * with kEngineWait.
 */
#include "kit/browsing/KQWebViewVC.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/widgets/HeaderRereshView.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/web/WebDocumentFetch.h"
#include "platform/ui/web/WebView.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace velunto::kit {
namespace {

using testing::advance;
using testing::waitFor;

// Real-time limit, in milliseconds, for the web engine to load or answer a script.
constexpr int kEngineWait = 20000;
// One millisecond past a push or pop transition, so it has surely ended when the clock is advanced
// by this.
constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;
// Text of the load failure toast; toastShows looks for it anywhere in the window.
const QString kLoadFailed = QStringLiteral("页面加载失败");

// Serves fixed pages on the loopback interface; a held path gets no answer. Request paths are kept as
// they arrived, escapes included.
class PageServer
{
public:
    // Port 0 lets the system choose a free port; base() reads back the port it chose.
    PageServer()
    {
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void setPage(const QByteArray &path, const QByteArray &html) { m_pages.insert(path, html); }
    void hold(const QByteArray &path) { m_held << path; }
    // Takes no more connections: the server is gone.
    void close() { m_server.close(); }
    QByteArrayList requestedPaths() const { return m_requested; }

private:
    // Drains every pending connection; each socket reads through read() and deletes itself once
    // its peer disconnects.
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // A request may arrive over several readyRead signals, so the bytes so far are kept on the
    // socket itself until the blank line ending the headers appears; the "answered" flag stops a
    // second reply on the same socket.
    void read(QTcpSocket *socket)
    {
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        // The second field of the request line, e.g. "/kept.html" from "GET /kept.html HTTP/1.1",
        // kept escaped as sent.
        const QByteArray path = request.left(request.indexOf("\r\n")).split(' ').value(1);
        m_requested << path;
        // A held path is logged but never answered, and its socket stays open, so the client
        // waits.
        if (m_held.contains(path))
            return;
        const bool known = m_pages.contains(path);
        // Unknown paths get a 404 with a short body, which the screen treats as a failed load.
        const QByteArray body = known ? m_pages.value(path) : QByteArray("not here");
        socket->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Type: text/html; charset=utf-8\r\nContent-Length: ") +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closing after each reply matches the "Connection: close" header, so every page load
        // opens a new connection.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_pages;
    QByteArrayList m_held;
    QByteArrayList m_requested;
};

// The screen as it stands, noting every navigation its page asks for.
class RecordingWebScreen : public KQWebViewVC
{
public:
    // Every address passed to shouldStartLoad, in order, including the bridge addresses the page's
    // scripts ask for.
    QList<QUrl> asked;
    int finished = 0;

    bool shouldStartLoad(ui::WebView *webView, const QUrl &url) override
    {
        asked << url;
        return KQWebViewVC::shouldStartLoad(webView, url);
    }
    void didFinishLoad(ui::WebView *webView) override
    {
        ++finished;
        KQWebViewVC::didFinishLoad(webView);
    }
};

class WebViewVCTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The web views' shared cache and storage live under the data folder.
        static QTemporaryDir dataDir;
        foundation::Paths::setDataDir(dataDir.path());
    }

    // Shows a plain screen with the web page screen pushed above it.
    RecordingWebScreen *push(const QString &urlStr)
    {
        // Each push builds a new navigation controller under the same window, with a plain screen
        // below, so a test can push several times and every screen starts from a fresh stack.
        auto *screen = new RecordingWebScreen;
        screen->setNvTitleStr(QStringLiteral("Velunto"));
        screen->setUrlStr(urlStr);
        screen->setIsSHowBack(true);
        navigation = new KQNavigationController(new KQBaseViewContrller);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        advance(clock, kTransitionMs);
        // Taken just before the push, because the page starts loading as the screen is pushed; the
        // timeout test counts from here.
        pushedAtMs = clock.nowMs();
        navigation->pushViewController(screen, true);
        advance(clock, kTransitionMs);
        return screen;
    }

    // Runs `script` in the screen's page after everything the screen asked the page to run.
    QVariant run(KQWebViewVC *screen, const QString &script)
    {
        QObject context;
        bool answered = false;
        QVariant result;
        // The context object lives only for this call, so the callback cannot fire into this frame
        // once run() has returned.
        screen->webView()->evaluateJavaScript(script, &context, [&](const QVariant &value) {
            result = value;
            answered = true;
        });
        // On a timeout the test fails here and the result stays an invalid QVariant.
        EXPECT_TRUE(waitFor([&] { return answered; }, kEngineWait)) << script.toStdString();
        return result;
    }

    // Searches the window's views for the failure text.
    bool toastShows() { return testing::findByText(window.get(), kLoadFailed) != nullptr; }

    foundation::VirtualClock clock;
    PageServer server;
    std::unique_ptr<ui::Window> window = std::make_unique<ui::Window>();
    KQNavigationController *navigation = nullptr;
    qint64 pushedAtMs = 0;
};

TEST_F(WebViewVCTest, EscapedAddressLoadsAndThePageScriptsTurnPictureTapsIntoBridgeAddresses)
{
    // The escaped form the engine sends for the address pushed below; the server only knows the
    // page by this form.
    const QByteArray escapedPath = "/%E5%85%B3%E4%BA%8E%20%E6%88%91%E4%BB%AC.html";
    server.setPage(escapedPath, "<html><body><p>关于</p><img id='a' src='/a.png' width='40' height='40'>"
                                "<img src='/b.png' width='40' height='40'></body></html>");
    RecordingWebScreen *screen = push(server.base() + QStringLiteral("/关于 我们.html"));
    EXPECT_EQ(screen->nvTitleLabel()->text(), QStringLiteral("Velunto"));
    ASSERT_NE(screen->webView(), nullptr);
    EXPECT_EQ(screen->webView()->frame(), screen->viewContent()->bounds());
    // The shared refresh indicator runs while the page loads and stops once it has finished.
    EXPECT_TRUE(HeaderRereshView::share()->isRunning());

    ASSERT_TRUE(waitFor([&] { return screen->finished == 1; }, kEngineWait));
    EXPECT_EQ(server.requestedPaths().value(0), escapedPath);
    EXPECT_TRUE(HeaderRereshView::share()->isStop());
    // The scripts ran in order: the text size, then getImages() defined and called.
    EXPECT_EQ(run(screen, QStringLiteral("document.body.style.webkitTextSizeAdjust")).toString(),
              QStringLiteral("95%"));
    // The second picture has a click handler, so the image script covers every picture, not just
    // the first.
    EXPECT_EQ(run(screen, QStringLiteral("typeof document.images[1].onclick")).toString(),
              QStringLiteral("function"));

    const QUrl pageUrl = screen->webView()->url();
    run(screen, QStringLiteral("document.getElementById('a').click()"));
    // A picture tap asks for "myweb:imageClick:" followed by the picture's absolute address.
    const QUrl bridge(QStringLiteral("myweb:imageClick:") + server.base() + QStringLiteral("/a.png"));
    ASSERT_TRUE(waitFor([&] { return screen->asked.contains(bridge); }, kEngineWait));
    // The page address is unchanged afterwards, so the bridge address was refused as a navigation.
    EXPECT_EQ(run(screen, QStringLiteral("location.href")).toString(), pageUrl.toString(QUrl::FullyEncoded));
    EXPECT_FALSE(toastShows());
}

// A page shown once is shown from its stored copy from then on, whatever its age: the server's newer page
// is not asked for, and a server that has gone still leaves the page on show; a page never shown, or
// forgotten, fails.
TEST_F(WebViewVCTest, APageShownOnceComesFromItsStoredCopyEvenWithTheServerGone)
{
    // The picture path is relative, to check later that the stored copy still resolves against the
    // page's address.
    server.setPage("/kept.html", "<html><body><p id='t'>第一版</p><img src='pictures/a.png'></body></html>");
    const QString base = server.base();
    const QString address = base + QStringLiteral("/kept.html");
    RecordingWebScreen *first = push(address);
    ASSERT_TRUE(waitFor([&] { return first->finished == 1; }, kEngineWait));
    EXPECT_EQ(run(first, QStringLiteral("document.getElementById('t').textContent")).toString(), "第一版");

    server.setPage("/kept.html", "<html><body><p id='t'>第二版</p></body></html>");
    RecordingWebScreen *second = push(address);
    ASSERT_TRUE(waitFor([&] { return second->finished == 1; }, kEngineWait));
    EXPECT_EQ(run(second, QStringLiteral("document.getElementById('t').textContent")).toString(), "第一版");
    // The second screen got the first text while the server was asked for the page only once.
    EXPECT_EQ(server.requestedPaths().count("/kept.html"), 1);

    // After close the server accepts no more connections, so only a stored copy can show the page.
    server.close();
    RecordingWebScreen *third = push(address);
    ASSERT_TRUE(waitFor([&] { return third->finished == 1; }, kEngineWait));
    EXPECT_EQ(run(third, QStringLiteral("document.getElementById('t').textContent")).toString(), "第一版");
    // The stored page stands at its own address: its links and pictures resolve against it.
    EXPECT_EQ(run(third, QStringLiteral("location.href")).toString(), address);
    EXPECT_EQ(run(third, QStringLiteral("document.images[0].src")).toString(),
              base + QStringLiteral("/pictures/a.png"));
    EXPECT_EQ(third->webView()->url(), QUrl(address));
    EXPECT_FALSE(toastShows());
    EXPECT_TRUE(HeaderRereshView::share()->isStop());

    // Never shown, or forgotten: the page fails as the server is gone.
    for (const QString &gone : {base + QStringLiteral("/never-shown.html"), address}) {
        RecordingWebScreen *failed = push(gone);
        ASSERT_TRUE(waitFor([&] { return toastShows(); }, kEngineWait)) << gone.toStdString();
        EXPECT_EQ(failed->finished, 0);
        EXPECT_TRUE(HeaderRereshView::share()->isStop());
        // Empties the stored pages, so the second pass finds the page forgotten.
        ui::WebDocumentFetch::clearStore();
        // Ten virtual seconds let the failure toast go before the next push.
        advance(clock, 10000); // the toast goes
        ASSERT_TRUE(waitFor([&] { return !toastShows(); }, kEngineWait));
    }
}

TEST_F(WebViewVCTest, PageSlowerThanFiveSecondsFailsWithAToast)
{
    // The slow page gets no answer, so only the timeout can end its load.
    server.hold("/slow.html");
    RecordingWebScreen *screen = push(server.base() + QStringLiteral("/slow.html"));
    ASSERT_TRUE(waitFor([&] { return !server.requestedPaths().isEmpty(); }, kEngineWait));

    // The page began to load as the screen was pushed.
    advance(clock, pushedAtMs + KQWebViewVC::kLoadTimeoutMs - 1 - clock.nowMs());
    // The clock stands one millisecond short of pushedAtMs + kLoadTimeoutMs, whatever the push and
    // wait already used; the toast is not yet up, and the next millisecond brings it.
    EXPECT_FALSE(toastShows());
    advance(clock, 1);
    EXPECT_TRUE(toastShows());
    EXPECT_TRUE(HeaderRereshView::share()->isStop());
    // The timeout stops the load as well as showing the toast.
    EXPECT_FALSE(screen->webView()->isLoading());
}

TEST_F(WebViewVCTest, APictureThatNeverArrivesNeitherFailsNorStopsThePage)
{
    server.setPage("/slow-picture.html",
                   "<html><body><p id='t'>正文</p><img src='/never.png'></body></html>");
    server.hold("/never.png");
    RecordingWebScreen *screen = push(server.base() + QStringLiteral("/slow-picture.html"));
    ASSERT_TRUE(waitFor([&] { return screen->webView()->hasDocument(); }, kEngineWait));
    ASSERT_TRUE(waitFor([&] { return server.requestedPaths().contains("/never.png"); }, kEngineWait));

    // Twice the timeout passes with a held picture but no toast: the timeout only covers the page
    // itself, and the engine is still loading.
    advance(clock, 2 * KQWebViewVC::kLoadTimeoutMs);
    EXPECT_FALSE(toastShows());
    EXPECT_TRUE(screen->webView()->isLoading()) << "the picture may still come";
    EXPECT_EQ(run(screen, QStringLiteral("document.getElementById('t').textContent")).toString(), "正文");
}

TEST_F(WebViewVCTest, ClosedScreenHearsNothingOfItsPage)
{
    server.hold("/slow.html");
    QPointer<RecordingWebScreen> screen = push(server.base() + QStringLiteral("/slow.html"));
    ASSERT_TRUE(waitFor([&] { return !server.requestedPaths().isEmpty(); }, kEngineWait));

    // Going back pops the screen; after the transition and event processing it has been deleted.
    testing::tap(screen->nvLeftBackBtn());
    advance(clock, kTransitionMs);
    testing::processEvents();
    EXPECT_TRUE(screen.isNull());
    // The timeout passes after the screen is gone, and no toast appears for it.
    advance(clock, KQWebViewVC::kLoadTimeoutMs);
    EXPECT_FALSE(toastShows());
}

TEST_F(WebViewVCTest, OtherSchemesAreRefusedInThePageAndAsTheAddress)
{
    server.setPage("/links.html", "<html><body><a id='tel' href='tel:10086'>tel</a>"
                                  "<a id='ftp' href='ftp://127.0.0.1/x.txt'>ftp</a>"
                                  "<a id='done' href='myweb:done'>done</a></body></html>");
    RecordingWebScreen *screen = push(server.base() + QStringLiteral("/links.html"));
    ASSERT_TRUE(waitFor([&] { return screen->finished == 1; }, kEngineWait));
    const QUrl pageUrl = screen->webView()->url();
    // The bridge link, clicked last, marks the point by which the other clicks have been dealt with.
    run(screen,
        QStringLiteral("for (const id of ['tel', 'ftp', 'done']) document.getElementById(id).click()"));
    const QUrl done(QStringLiteral("myweb:done"));
    ASSERT_TRUE(waitFor([&] { return screen->asked.contains(done); }, kEngineWait));
    // The delegate hears only the page's own load and the bridge link; the tel and ftp clicks
    // never reach it, and the page does not move.
    EXPECT_EQ(screen->asked, (QList<QUrl>{pageUrl, done}));
    EXPECT_EQ(run(screen, QStringLiteral("location.href")).toString(), pageUrl.toString(QUrl::FullyEncoded));
    EXPECT_FALSE(toastShows());

    // A file address as the screen's own address shows the toast at once, with no waiting, and the
    // delegate is never asked.
    RecordingWebScreen *fileScreen = push(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(toastShows());
    EXPECT_TRUE(fileScreen->asked.isEmpty());
    EXPECT_TRUE(HeaderRereshView::share()->isStop());
}

} // namespace
} // namespace velunto::kit
