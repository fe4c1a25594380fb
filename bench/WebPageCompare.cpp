// Opening the web page screen for the first time, when it loads the web engine, against opening it again:
// the time from the push to the page's first load ended, and the resident memory once it has.
// Prints "name ours baseline ratio" lines.
#include "kit/browsing/KQWebViewVC.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQNavigationController.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/containers/Window.h"
#include "support/CannedHttpServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <cstdio>

using namespace velunto;

namespace {

// The resident memory of this process, in MiB.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Pushes the web page screen and waits for its page; answers the milliseconds it took.
double openPage(kit::KQNavigationController *navigation, const QUrl &url)
{
    QElapsedTimer timer;
    timer.start();
    auto *screen = new kit::KQWebViewVC;
    screen->setNvTitleStr(QStringLiteral("活动"));
    screen->setUrlStr(url.toString());
    navigation->pushViewController(screen, false);
    while (!(screen->webView() && screen->webView()->hasDocument() && !screen->webView()->isLoading())) {
        if (timer.elapsed() > 60000) {
            std::fprintf(stderr, "webpage_compare: the page did not load\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return ms;
}

void line(const char *name, double ours, double baseline, const char *unit)
{
    std::printf("%-40s %10.1f %-4s %10.1f %-4s %6.2fx\n", name, ours, unit, baseline, unit, ours / baseline);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QApplication application(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
    QTemporaryDir dataDir;
    foundation::Paths::setDataDir(dataDir.path());
    CannedHttpServer server;
    server.setReply(QStringLiteral("/page.html"), "text/html",
                    "<html><body><h1>夏日活动</h1><p>完成任务领取奖励</p></body></html>");

    ui::Window::setScreenSize(QSizeF(375, 667));
    ui::Window window;
    auto *navigation = new kit::KQNavigationController(new kit::KQBaseViewContrller);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    settle(300);

    const double before = residentMiB();
    const double first = openPage(navigation, server.url(QStringLiteral("/page.html")));
    settle(300);
    const double afterFirst = residentMiB();
    navigation->popViewControllerAnimated(false);
    settle(300);
    const double again = openPage(navigation, server.url(QStringLiteral("/page.html")));
    line("webpage.first_open.time (vs again)", first, again, "ms");
    line("webpage.first_open.rss (vs before)", afterFirst, before, "MiB");
    return 0;
}
