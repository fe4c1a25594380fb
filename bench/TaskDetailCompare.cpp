// Opening a task's detail from its row against the local sandbox, as a user does: the time from the tap
// (the push) until the detail has its reply and its step page has loaded and been painted. Before the first
// opening the web engine is started as the app starts it after its first frame, and the longest the event
// loop was held meanwhile (what a tap then waits) is measured; with --cold the first opening starts the
// engine itself. The ones after it find it running. Each is set beside what it should take, and the later
// ones beside the app's plain web page screen showing the same step page. The names carry the platform
// (offscreen, xcb). Prints "name ours baseline ratio" lines; with VELUNTO_BENCH_TRACE set, each opening's
// stages on stderr.
#include "kit/browsing/KQWebViewVC.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/settings/ConfigKeys.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TrustStore.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/web/WebView.h"
#include "support/SandboxProcess.h"
#include "tasks/TaskDetailVC.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velunto;

namespace {

constexpr qint64 kTask = 1001;
constexpr double kFirstGoalMs = 1000;
constexpr double kAgainGoalMs = 400;
constexpr int kAgainRuns = 7;
// What a tap may wait for while the engine starts: about what reads as an answer at once.
constexpr double kStallGoalMs = 100;

bool tracing()
{
    return qEnvironmentVariableIsSet("VELUNTO_BENCH_TRACE");
}

// Runs events until `done`; exits the program when it does not come within a minute.
void waitUntil(const std::function<bool()> &done, const char *what)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000) {
            std::fprintf(stderr, "task_detail_compare: %s did not happen\n", what);
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Waits until the web view has painted a frame since now: a script asks the page for its next frame
// (after the frame after this one, which is when the page is on screen).
void waitForPaint(ui::WebView *webView, QObject *context)
{
    bool painted = false;
    webView->evaluateJavaScript(
        QStringLiteral("new Promise(function (done) { requestAnimationFrame(function () {"
                       " requestAnimationFrame(function () { done(true); }); }); })"),
        context, [&painted](const QVariant &) { painted = true; });
    waitUntil([&painted] { return painted; }, "a frame of the page");
}

// The task record as the home list gives it to the detail.
QVariantMap taskRecord(const QString &apiBase)
{
    return {{"id", kTask},
            {"title", QStringLiteral("注册「悦读」App 领新人礼包")},
            {"logo_url", "seed_task_1001.png"},
            {"amount", 2.5},
            {"point", 0},
            {"application_number_virtual", 1280},
            {"stepUrl", QStringLiteral("%1/Task/Step/id/%2").arg(apiBase).arg(kTask)}};
}

// Pushes the task's detail and answers the milliseconds until its page is painted.
double openDetail(kit::KQNavigationController *navigation, const QString &apiBase)
{
    QElapsedTimer timer;
    timer.start();
    auto *screen = new tasks::TaskDetailVC;
    screen->setTaskData(taskRecord(apiBase));
    screen->setIsSHowBack(true);
    navigation->pushViewController(screen, true);
    const double pushed = double(timer.nsecsElapsed()) / 1e6;
    waitUntil([screen] { return !screen->stepModels().isEmpty(); }, "the detail reply");
    const double replied = double(timer.nsecsElapsed()) / 1e6;
    waitUntil([screen] { return screen->webView()->hasDocument(); }, "the step page's document");
    const double document = double(timer.nsecsElapsed()) / 1e6;
    waitUntil([screen] { return !screen->webView()->isLoading(); }, "the step page's load");
    const double loaded = double(timer.nsecsElapsed()) / 1e6;
    waitForPaint(screen->webView(), screen);
    const double painted = double(timer.nsecsElapsed()) / 1e6;
    if (tracing())
        std::fprintf(stderr, "detail: pushed %.0f, reply %.0f, document %.0f, loaded %.0f, painted %.0f ms\n",
                     pushed, replied, document, loaded, painted);
    return painted;
}

// Pushes the web page screen on the step page and answers the milliseconds until it is painted.
double openPage(kit::KQNavigationController *navigation, const QString &apiBase)
{
    QElapsedTimer timer;
    timer.start();
    auto *screen = new kit::KQWebViewVC;
    screen->setNvTitleStr(QStringLiteral("任务详情"));
    screen->setUrlStr(taskRecord(apiBase).value("stepUrl").toString());
    screen->setIsSHowBack(true);
    navigation->pushViewController(screen, true);
    waitUntil([screen] { return screen->webView() && screen->webView()->hasDocument(); },
              "the page's document");
    waitUntil([screen] { return !screen->webView()->isLoading(); }, "the page's load");
    waitForPaint(screen->webView(), screen);
    return double(timer.nsecsElapsed()) / 1e6;
}

void back(kit::KQNavigationController *navigation)
{
    // A pop while the push still slides is refused: the slide ends first.
    waitUntil([navigation] { return !navigation->isTransitioning(); }, "the end of the push");
    navigation->popViewControllerAnimated(false);
    settle(200);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void line(const QByteArray &name, double ours, double baseline, const char *unit)
{
    std::printf("%-40s %10.1f %-4s %10.1f %-4s %6.2fx\n", name.constData(), ours, unit, baseline, unit,
                ours / baseline);
}

// Starts the web engine as the app does after its first frame, the event loop running as the app's does
// (waiting when it has nothing to do); prints the longest the loop was held meanwhile: a 10 ms tick measures
// how late it comes.
void startEngineAsTheAppDoes(QObject *context, const QByteArray &prefix)
{
    constexpr int kTickMs = 10;
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QElapsedTimer sinceTick;
    sinceTick.start();
    double longestStall = 0;
    QTimer tick;
    tick.setInterval(kTickMs);
    bool ready = false;
    // The loop ends at the tick after the engine is ready, so that the last step's time is counted.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, double(sinceTick.nsecsElapsed()) / 1e6 - kTickMs);
        sinceTick.restart();
        if (ready)
            loop.quit();
    });
    tick.start();
    ui::WebView::prepareEngine(context, [&ready] { ready = true; });
    loop.exec();
    if (tracing())
        std::fprintf(stderr, "engine started in %.0f ms, longest stall %.0f ms\n",
                     double(timer.nsecsElapsed()) / 1e6, longestStall);
    line(prefix + "engine_start.longest_stall (vs goal)", longestStall, kStallGoalMs, "ms");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_SCALE_FACTOR", "1");
    QApplication application(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
    QTemporaryDir dataDir;
    foundation::Paths::setDataDir(dataDir.path());
    foundation::UserDefaults::resetStandard();

    testing::SandboxProcess sandbox;
    if (!sandbox.isReady()) {
        std::fprintf(stderr, "task_detail_compare: %s\n", qPrintable(sandbox.errorText()));
        return 1;
    }
    auto &config = foundation::Config::shared();
    config.setValue(kit::config::kClientId, QStringLiteral("ios"));
    config.setValue(kit::config::kClientSecret, testing::SandboxProcess::clientSecret());
    config.setValue(kit::config::kApiBase, sandbox.apiBase());
    config.setValue(kit::config::kSecureApiBase, sandbox.secureApiBase());
    config.setValue(kit::config::kCdnBase, sandbox.cdnBase());
    config.setValue(kit::config::kCaFile, sandbox.caFile());
    net::TrustStore::setAppCaFile(sandbox.caFile());

    ui::Window::setScreenSize(QSizeF(375, 667));
    ui::Window window;
    auto *navigation = new kit::KQNavigationController(new kit::KQBaseViewContrller);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    settle(300);

    const QByteArray prefix = "task_detail." + QGuiApplication::platformName().toUtf8() + '.';
    const bool cold = QCoreApplication::arguments().contains(QStringLiteral("--cold"));
    if (!cold)
        startEngineAsTheAppDoes(&window, prefix);
    const double first = openDetail(navigation, sandbox.apiBase());
    back(navigation);
    std::vector<double> details;
    std::vector<double> pages;
    for (int run = 0; run < kAgainRuns; ++run) {
        details.push_back(openDetail(navigation, sandbox.apiBase()));
        back(navigation);
        pages.push_back(openPage(navigation, sandbox.apiBase()));
        back(navigation);
    }
    line(prefix + (cold ? "cold_open.time (vs goal)" : "first_open.time (vs goal)"), first, kFirstGoalMs,
         "ms");
    line(prefix + "again.time (vs goal)", median(details), kAgainGoalMs, "ms");
    line(prefix + "again.time (vs page)", median(details), median(pages), "ms");
    return 0;
}
