// The first request of a second screen against the local sandbox: one screen's request tool has made a
// request, then a new screen's tool (a new request tool, as every screen makes) sends its first one. The time
// from sending until its block runs is set beside the same request sent again by the first tool, whose
// connection is open. Over http and over https (where a new connection also costs a TLS handshake).
// Prints "name ours baseline ratio" lines: the medians over the rounds.
#include "kit/requests/DownLoadTools.h"
#include "kit/settings/ConfigKeys.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TrustStore.h"
#include "support/SandboxProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace velunto;

namespace {

constexpr int kRounds = 15;

// Runs events until `done`; exits the program when it does not come within a minute.
void waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000) {
            std::fprintf(stderr, "second_screen_request_compare: no answer\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Sends the app's launch request (an access token for the client) with `tool`; the milliseconds until its
// block ran.
double timedRequest(kit::DownLoadTools &tool, const QString &base)
{
    const QVariantMap form{{QStringLiteral("client_id"), QStringLiteral("ios")},
                           {QStringLiteral("client_secret"), testing::SandboxProcess::clientSecret()},
                           {QStringLiteral("grant_type"), QStringLiteral("client_credentials")}};
    bool answered = false;
    QElapsedTimer timer;
    timer.start();
    tool.postJsonDataWithUrlStr(
        base + QStringLiteral("/site/GetAccessToken?"), form,
        [&](quint64, const QVariant &) { answered = true; },
        [&](quint64, const net::HttpResult &) { answered = true; }, tool);
    waitUntil([&] { return answered; });
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void line(const char *name, double ours, double baseline)
{
    std::printf("%-40s %10.2f %-4s %10.2f %-4s %6.2fx\n", name, ours, "ms", baseline, "ms", ours / baseline);
}

void compare(const char *name, const QString &base)
{
    std::vector<double> secondScreen;
    std::vector<double> sameScreen;
    // One round first, unmeasured: the TLS library and the sandbox's first answers are loaded.
    for (int round = -1; round < kRounds; ++round) {
        auto first = std::make_unique<kit::DownLoadTools>();
        timedRequest(*first, base);
        auto second = std::make_unique<kit::DownLoadTools>();
        const double fresh = timedRequest(*second, base);
        const double warm = timedRequest(*first, base);
        if (round >= 0) {
            secondScreen.push_back(fresh);
            sameScreen.push_back(warm);
        }
    }
    line(name, median(secondScreen), median(sameScreen));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTemporaryDir dataDir;
    foundation::Paths::setDataDir(dataDir.path());
    foundation::UserDefaults::resetStandard();

    testing::SandboxProcess sandbox;
    if (!sandbox.isReady()) {
        std::fprintf(stderr, "second_screen_request_compare: %s\n", qPrintable(sandbox.errorText()));
        return 1;
    }
    foundation::Config::shared().setValue(kit::config::kCaFile, sandbox.caFile());
    net::TrustStore::setAppCaFile(sandbox.caFile());

    compare("second_screen.first_request.http", sandbox.apiBase());
    compare("second_screen.first_request.https", sandbox.secureApiBase());
    return 0;
}
