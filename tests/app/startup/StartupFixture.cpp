/*
 * Gives each startup test a clean world. SetUp points the data folder and the standard defaults at
 * a temporary folder, starts a sandbox server, writes its endpoints and CA file into the shared
 * Config, and resets the process-wide user, request, trust and push singletons. Tests then store a
 * login with the helpers and call launch to build and start an AppDelegate. TearDown drops the
 * delegate before resetting the push client and the defaults. The demo token comes from a separate
 * HttpClient in two steps: a login that yields a code, then an exchange of that code for a token.
 */
#include "StartupFixture.h"

#include "app/AppDelegate.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TrustStore.h"
#include "platform/services/PushClient.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/AlertView.h"
#include "support/EventWait.h"
#include "support/ViewQuery.h"

#include <QJsonObject>

namespace velunto::testing {

void StartupFixture::SetUp()
{
    // A fatal assertion here stops SetUp, and googletest then skips the test body.
    ASSERT_TRUE(dataDir.isValid());
    // The data folder is set before the standard defaults are reset, so the reset happens with the
    // new folder already in place.
    foundation::Paths::setDataDir(dataDir.path());
    foundation::UserDefaults::resetStandard();
    sandbox = std::make_unique<SandboxProcess>();
    ASSERT_TRUE(sandbox->isReady()) << sandbox->errorText().toStdString();
    auto &config = foundation::Config::shared();
    config.setValue("api_base", sandbox->apiBase());
    config.setValue("secure_api_base", sandbox->secureApiBase());
    config.setValue("cdn_base", sandbox->cdnBase());
    config.setValue("upload_url", sandbox->uploadUrl());
    config.setValue("push_url", sandbox->pushUrl());
    config.setValue("ca_file", sandbox->caFile());
    config.setValue("client_id", "ios");
    config.setValue("client_secret", SandboxProcess::clientSecret());

    // The process-wide pieces start over too, so that the tests also run one after another in one process.
    auto *user = kit::KQUser::share();
    user->setIsLogin(false);
    user->setLogoImg(QImage());
    user->taskPromptModel()->setFromReplyData({});
    // Cancelling pending requests keeps a reply meant for an earlier test from reaching this
    // test's blocks.
    kit::DownLoadTools::share()->manager()->cancelAll();
    net::TrustStore::setAppCaFile(sandbox->caFile());
    services::PushClient::shared().reset();
}

void StartupFixture::TearDown()
{
    // The delegate goes first, before the push client and defaults it was launched with are reset.
    delegate.reset();
    services::PushClient::shared().reset();
    foundation::UserDefaults::resetStandard();
}

// Returns an empty string if either post goes unanswered for 15 s.
QString StartupFixture::demoAccessToken()
{
    net::HttpClient client;
    client.setCaFile(sandbox->caFile());
    const net::HttpClient::FormFields credentials{{"client_id", "ios"},
                                                  {"client_secret", SandboxProcess::clientSecret()}};
    QVariant loginReply;
    bool answered = false;
    client.post(sandbox->secureApiBase() + "/site/login",
                credentials + net::HttpClient::FormFields{{"grant_type", "client_credentials"},
                                                          {"authorized", "yes"},
                                                          {"response_type", "code"},
                                                          {"state", "xyz"},
                                                          {"username", SandboxProcess::kDemoPhone},
                                                          {"password", SandboxProcess::kDemoPassword}},
                nullptr, [&](const net::HttpResult &result) {
                    loginReply = result.json;
                    answered = true;
                });
    if (!waitFor([&] { return answered; }, 15000))
        return {};
    // The login reply holds the code under data. The code is sent back as an authorization_code
    // grant to the plain API base, not the secure one.
    const QString code =
        foundation::stringValue(foundation::mapValue(foundation::mapValue(loginReply), "data"), "code");
    QVariant tokenReply;
    answered = false;
    client.post(sandbox->apiBase() + "/site/GetAccessToken?",
                credentials +
                    net::HttpClient::FormFields{{"grant_type", "authorization_code"}, {"code", code}},
                nullptr, [&](const net::HttpResult &result) {
                    tokenReply = result.json;
                    answered = true;
                });
    if (!waitFor([&] { return answered; }, 15000))
        return {};
    return foundation::stringValue(foundation::mapValue(tokenReply), "access_token");
}

void StartupFixture::storeLogin(const QString &token)
{
    auto &defaults = foundation::UserDefaults::standard();
    // An empty token, the default, triggers the real two-step login against the sandbox.
    defaults.setObject("access_token", token.isEmpty() ? demoAccessToken() : token);
    defaults.setObject("username", SandboxProcess::kDemoPhone);
    defaults.setObject("myName", SandboxProcess::kDemoPhone);
    defaults.setObject("password", "1");
    // synchronize is called so the stored login is written out before any launch reads it.
    defaults.synchronize();
}

QString StartupFixture::storeLoginWithAlias()
{
    const QJsonObject tokenReply = sandbox->signIn(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword);
    storeLogin(tokenReply.value("access_token").toString());
    return tokenReply.value("alias").toString();
}

void StartupFixture::launch()
{
    // Assigning a new delegate destroys any previous one, which is how a test restarts the app.
    delegate = std::make_unique<app::AppDelegate>();
    delegate->didFinishLaunchingWithOptions({});
}

QStringList StartupFixture::visibleAlertMessages() const
{
    QStringList messages;
    if (!delegate || !delegate->window())
        return messages;
    // Each alert reads as title/message, so an alert without a title appears as /message.
    for (ui::AlertView *alert : visibleViews<ui::AlertView>(delegate->window()))
        messages << alert->title() + "/" + alert->message();
    return messages;
}

} // namespace velunto::testing
