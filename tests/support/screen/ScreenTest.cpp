#include "ScreenTest.h"

#include "app/AppDelegate.h"
#include "kit/ConfigKeys.h"
#include "kit/DefaultsKeys.h"
#include "kit/DownLoadTools.h"
#include "kit/KQNavigationController.h"
#include "kit/KQUser.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"

#include <algorithm>

namespace velunto::testing {

namespace {

SandboxProcess *g_sandbox = nullptr;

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

// The upload token arrives rearranged: reversed, its last 8 characters first.
QString restoredUploadToken(const QString &scrambled)
{
    QString reversed(scrambled.size(), QChar());
    std::reverse_copy(scrambled.begin(), scrambled.end(), reversed.begin());
    return reversed.mid(8) + reversed.left(8);
}

QVariant postAndWait(net::HttpClient &client, const QString &url, const net::HttpClient::FormFields &fields)
{
    QVariant reply;
    bool answered = false;
    client.post(url, fields, nullptr, [&](const net::HttpResult &result) {
        reply = result.json;
        answered = true;
    });
    waitFor([&] { return answered; }, 15000);
    return reply;
}

} // namespace

SandboxProcess &ScreenTest::sandbox()
{
    if (!g_sandbox) {
        g_sandbox = new SandboxProcess;
        ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);
    }
    return *g_sandbox;
}

void ScreenTest::SetUp()
{
    ASSERT_TRUE(m_dataDir.isValid());
    SandboxProcess &server = sandbox();
    ASSERT_TRUE(server.isReady()) << server.errorText().toStdString();
    server.clearFaults();
    m_server = nullptr;

    foundation::Paths::setDataDir(m_dataDir.path());
    foundation::UserDefaults::resetStandard();
    useSandbox(server);
    m_server = nullptr;

    m_clock = std::make_unique<foundation::VirtualClock>();

    auto *user = kit::KQUser::share();
    user->setIsLogin(false);
    user->setLogoImg(QImage());
    user->taskPromptModel()->setFromReplyData({});
    kit::DownLoadTools::share()->manager()->cancelAll();
    net::ImageLoader::shared().cancelAllAndClearMemory();
    app::AppDelegate::installShellHooks();
}

void ScreenTest::useSandbox(SandboxProcess &server)
{
    m_server = &server;
    auto &config = foundation::Config::shared();
    config.setValue(kit::config::kApiBase, server.apiBase());
    config.setValue(kit::config::kSecureApiBase, server.secureApiBase());
    config.setValue(kit::config::kCdnBase, server.cdnBase());
    config.setValue(kit::config::kUploadUrl, server.uploadUrl());
    config.setValue(kit::config::kPushUrl, server.pushUrl());
    config.setValue(kit::config::kCaFile, server.caFile());
    config.setValue(kit::config::kClientId, QStringLiteral("ios"));
    config.setValue(kit::config::kClientSecret, SandboxProcess::clientSecret());
    kit::DownLoadTools::share()->manager()->setCaFile(server.caFile());
}

void ScreenTest::TearDown()
{
    m_window.reset();
    processEvents();
    kit::DownLoadTools::share()->manager()->cancelAll();
    net::ImageLoader::shared().cancelAllAndClearMemory();
    foundation::UserDefaults::resetStandard();
    m_clock.reset();
}

ui::Window &ScreenTest::window()
{
    if (!m_window) {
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
    advance(0);
}

void ScreenTest::advance(int ms)
{
    testing::advance(*m_clock, ms);
}

bool ScreenTest::storeLogin(const QString &phone, const QString &password)
{
    net::HttpClient client;
    SandboxProcess &server = activeSandbox();
    client.setCaFile(server.caFile());
    const net::HttpClient::FormFields credentials{{"client_id", "ios"},
                                                  {"client_secret", SandboxProcess::clientSecret()}};
    const QVariant loginReply =
        postAndWait(client, server.secureApiBase() + "/site/login",
                    credentials + net::HttpClient::FormFields{{"grant_type", "client_credentials"},
                                                              {"authorized", "yes"},
                                                              {"response_type", "code"},
                                                              {"state", "xyz"},
                                                              {"username", phone},
                                                              {"password", password}});
    const QString code =
        foundation::stringValue(foundation::mapValue(foundation::mapValue(loginReply), "data"), "code");
    if (code.isEmpty())
        return false;
    m_tokenReply = foundation::mapValue(postAndWait(
        client, server.apiBase() + "/site/GetAccessToken?",
        credentials + net::HttpClient::FormFields{{"grant_type", "authorization_code"}, {"code", code}}));
    if (foundation::stringValue(m_tokenReply, kit::keys::kAccessToken).isEmpty())
        return false;

    auto &defaults = foundation::UserDefaults::standard();
    for (auto it = m_tokenReply.cbegin(); it != m_tokenReply.cend(); ++it) {
        if (it.value().isNull())
            defaults.removeObjectForKey(it.key());
        else if (it.key() == kit::keys::kQiniuToken)
            defaults.setObject(it.key(), restoredUploadToken(foundation::stringValue(it.value())));
        else
            defaults.setObject(it.key(), it.value());
    }
    defaults.setObject(kit::keys::kMyName, phone);
    defaults.setObject(kit::keys::kPassword, QStringLiteral("1"));
    defaults.synchronize();
    kit::KQUser::share()->setIsLogin(true);
    return true;
}

QString ScreenTest::screenshot(const QString &name)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString suite = info ? QString::fromUtf8(info->test_suite_name()) : QStringLiteral("screens");
    return saveScreenshot(&window(), QStringLiteral("%1_%2_%3x%4")
                                         .arg(suite, name)
                                         .arg(int(m_screenSize.width()))
                                         .arg(int(m_screenSize.height())));
}

} // namespace velunto::testing
