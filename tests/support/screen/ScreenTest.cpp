/*
 * Sets up and tears down each screen test around one sandbox that the whole binary shares. SetUp
 * points the settings, trust store and URL opener at that sandbox and runs the registered steps;
 * TearDown destroys the window and cancels loads. The window is made lazily at the chosen size, so
 * setScreenSize must come before window() or show(). Helpers move the virtual clock, run out
 * transitions and picture loads, log in through the app's own exchange and count the window's
 * pixels.
 */
#include "ScreenTest.h"

#include "account/InstallKitLogin.h"
#include "account/LoginExchange.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/settings/ConfigKeys.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/TrustStore.h"
#include "platform/services/RecordingUrlOpener.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"

#include <QImage>
#include <QPixmap>

#include <vector>

namespace velunto::testing {

namespace {

// Owned here and deleted by SandboxEnvironment after the last test.
SandboxProcess *g_sandbox = nullptr;

// A function-local static, so that addSetUpStep, which is called during static initialisation,
// never uses the vector before it is constructed.
std::vector<std::function<void()>> &setUpSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

// Stops the shared sandbox after the last test.
class SandboxEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete g_sandbox;
        g_sandbox = nullptr;
    }
};

} // namespace

SandboxProcess &ScreenTest::sandbox()
{
    // The environment is registered only when the sandbox is first started, so the sandbox is
    // deleted once. gtest owns and deletes the environment.
    if (!g_sandbox) {
        g_sandbox = new SandboxProcess;
        ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);
    }
    return *g_sandbox;
}

void ScreenTest::SetUp()
{
    // A fatal assertion here makes gtest skip the test's body.
    ASSERT_TRUE(m_dataDir.isValid());
    SandboxProcess &server = sandbox();
    ASSERT_TRUE(server.isReady()) << server.errorText().toStdString();
    server.clearFaults();

    foundation::Paths::setDataDir(m_dataDir.path());
    // Every shared object of the app as at launch: nothing an earlier test left reaches this one.
    foundation::ProcessReset::resetAll();
    auto &config = foundation::Config::shared();
    config.setValue(kit::config::kApiBase, server.apiBase());
    config.setValue(kit::config::kSecureApiBase, server.secureApiBase());
    config.setValue(kit::config::kCdnBase, server.cdnBase());
    config.setValue(kit::config::kUploadUrl, server.uploadUrl());
    config.setValue(kit::config::kOfficialSite, server.siteUrl());
    config.setValue(kit::config::kPushUrl, server.pushUrl());
    config.setValue(kit::config::kCaFile, server.caFile());
    config.setValue(kit::config::kClientId, QStringLiteral("ios"));
    config.setValue(kit::config::kClientSecret, SandboxProcess::clientSecret());

    m_clock = std::make_unique<foundation::VirtualClock>();
    m_urlOpener = std::make_unique<services::RecordingUrlOpener>();
    services::UrlOpener::setShared(m_urlOpener.get());
    net::TrustStore::setAppCaFile(server.caFile());
    account::installKitLogin();
    for (const std::function<void()> &step : setUpSteps())
        step();
    // What the test counts starts here.
    server.markRequests();
}

void ScreenTest::addSetUpStep(std::function<void()> step)
{
    setUpSteps().push_back(std::move(step));
}

void ScreenTest::TearDown()
{
    // The window goes first, and what its destruction posts is handled before downloads and
    // picture loads are cancelled and the defaults are reset.
    m_window.reset();
    processEvents();
    kit::DownLoadTools::share()->manager()->cancelAll();
    net::ImageLoader::shared().cancelAllAndClearMemory();
    foundation::UserDefaults::resetStandard();
    // The shared opener is cleared before this test's opener is destroyed, so the shared pointer
    // never refers to a freed object.
    services::UrlOpener::setShared(nullptr);
    m_urlOpener.reset();
    m_clock.reset();
}

ui::Window &ScreenTest::window()
{
    if (!m_window) {
        // The size is applied before the window is constructed. setScreenSize drops the window, so
        // the next call makes a new one at the new size.
        ui::Window::setScreenSize(m_screenSize);
        m_window = std::make_unique<ui::Window>();
        m_window->makeKeyAndVisible();
    }
    return *m_window;
}

void ScreenTest::setScreenSize(const QSizeF &size)
{
    m_screenSize = size;
    m_window.reset();
}

void ScreenTest::show(ui::ViewController *screen)
{
    showRoot(new kit::KQNavigationController(screen));
}

void ScreenTest::showRoot(ui::ViewController *controller)
{
    window().setRootViewController(controller);
    // advance(0) handles what became due at once, so the screen has appeared by the time show
    // returns.
    advance(0);
}

void ScreenTest::advance(int ms)
{
    // Needs m_clock, which exists only between SetUp and TearDown.
    testing::advance(*m_clock, ms);
}

bool ScreenTest::settlePictures()
{
    // Each round either runs out a transition or waits for pending picture loads and lays out
    // their results; ten rounds without rest give false. Example with a transition and then two
    // pictures: round 0 advances past the transition, round 1 waits and advances by 0, and round 2
    // finds nothing pending and returns true.
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        if (ui::ViewControllerTransition::runningCount() > 0) {
            advance(ui::ViewControllerTransition::kDurationMs);
            continue;
        }
        if (net::ImageLoader::shared().pendingLoadCount() == 0)
            return true;
        if (!waitFor([] { return net::ImageLoader::shared().pendingLoadCount() == 0; }))
            return false;
        // What the pictures change is laid out, and may ask for more.
        advance(0);
    }
    return false;
}

bool ScreenTest::storeLogin(const QString &phone, const QString &password)
{
    // The app's own exchange, so that a test stores exactly what a login through the login screen does.
    account::LoginExchange exchange;
    // The callback sets these through references while `exchange` is still alive. If it has not
    // run within 15 s, `stored` stays false.
    bool ended = false;
    bool stored = false;
    exchange.start(
        phone, password,
        [&](account::LoginExchange::Outcome outcome, const QString &, const QVariantMap &tokenReply) {
            ended = true;
            stored = outcome == account::LoginExchange::Outcome::Stored;
            m_tokenReply = tokenReply;
        });
    waitFor([&] { return ended; }, 15000);
    return stored;
}

QString ScreenTest::screenshot(const QString &name)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test the suite part is "screens". For example, FindVcTest with name "menu"
    // at 375 x 667 gives FindVcTest_menu_375x667.
    const QString suite = info ? QString::fromUtf8(info->test_suite_name()) : QStringLiteral("screens");
    return saveScreenshot(&window(), QStringLiteral("%1_%2_%3x%4")
                                         .arg(suite, name)
                                         .arg(int(m_screenSize.width()))
                                         .arg(int(m_screenSize.height())));
}

int ScreenTest::pixelsNear(const QColor &colour, int tolerance)
{
    // Converting to RGB32 lets each scan line be read as QRgb values; alpha plays no part.
    const QImage grabbed = window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < grabbed.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(grabbed.constScanLine(y));
        for (int x = 0; x < grabbed.width(); ++x) {
            // The comparison adds 1 only when all three channels are within tolerance: with colour
            // (200, 100, 50) and tolerance 12, a pixel (210, 95, 50) counts and (213, 100, 50)
            // does not.
            count += qAbs(qRed(line[x]) - colour.red()) <= tolerance &&
                     qAbs(qGreen(line[x]) - colour.green()) <= tolerance &&
                     qAbs(qBlue(line[x]) - colour.blue()) <= tolerance;
        }
    }
    return count;
}

} // namespace velunto::testing

namespace velunto::testing {

void ScreenTest::useSandbox(SandboxProcess &server)
{
    // Sets the same addresses and CA file as SetUp; the client id and secret that SetUp set are
    // kept.
    auto &config = foundation::Config::shared();
    config.setValue(kit::config::kApiBase, server.apiBase());
    config.setValue(kit::config::kSecureApiBase, server.secureApiBase());
    config.setValue(kit::config::kCdnBase, server.cdnBase());
    config.setValue(kit::config::kUploadUrl, server.uploadUrl());
    config.setValue(kit::config::kOfficialSite, server.siteUrl());
    config.setValue(kit::config::kPushUrl, server.pushUrl());
    config.setValue(kit::config::kCaFile, server.caFile());
    net::TrustStore::setAppCaFile(server.caFile());
}

} // namespace velunto::testing
