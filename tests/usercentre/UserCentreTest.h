#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/Settings.h"
#include "platform/foundation/Config.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace velunto::testing {

// Screen tests of the user centre: the demo user logged in, helpers for toasts, faults and the stack.
class UserCentreTest : public ScreenTest
{
public:
    static QString json(const QJsonObject &object)
    {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

protected:
    // The operator's contacts as the app's settings file gives them (the harness leaves them unset), so that
    // a configured default never compares equal to an empty text.
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto &config = foundation::Config::shared();
        config.setValue(kit::config::kCustomerQq, QStringLiteral("800012345"));
        config.setValue(kit::config::kQqGroup, QStringLiteral("31415926"));
        config.setValue(kit::config::kWeiboAccount, QStringLiteral("@Velunto兼职"));
        config.setValue(kit::config::kJoinUs, QStringLiteral("jobs@velunto.example"));
        config.setValue(kit::config::kLegalNotice,
                        QStringLiteral("© 2026 Velunto 版权所有 · 京ICP备00000000号"));
    }

    static constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;

    // The toast (or any view) showing exactly `text`, waited for.
    bool waitForText(const QString &text)
    {
        return waitFor([&] { return findByText(&window(), text); });
    }
    bool showsText(const QString &text) { return findByText(&window(), text) != nullptr; }

    // The next reply of `path` is `body` (a JSON text) with HTTP 200.
    void replyOnce(const QString &path, const QString &body)
    {
        ASSERT_TRUE(server().setFault(path, QJsonObject{{"body", body}, {"times", 1}}));
    }
    void faultOnce(const QString &path, QJsonObject spec)
    {
        spec.insert("times", 1);
        ASSERT_TRUE(server().setFault(path, spec));
    }

    // Waits until `screen` has no request of `path` left in flight.
    bool waitForReply(kit::KQBaseViewContrller *screen, const QString &path)
    {
        return waitFor([&] { return !screen->hasOperationWithUrl(path); });
    }

    ui::NavigationController *navigation() const
    {
        return qobject_cast<ui::NavigationController *>(
            const_cast<UserCentreTest *>(this)->window().rootViewController());
    }
    ui::ViewController *top() const { return navigation() ? navigation()->topViewController() : nullptr; }
    template <typename T> T *topAs() const { return qobject_cast<T *>(top()); }

    // Pushes `screen` on the shown stack and lets the push finish.
    void push(kit::KQBaseViewContrller *screen)
    {
        screen->setIsSHowBack(true);
        navigation()->pushViewController(screen, true);
        advance(kTransitionMs);
    }
    void pop()
    {
        navigation()->popViewControllerAnimated(true);
        advance(kTransitionMs);
    }

    // The sandbox the screens talk to: the binary's shared one unless a fixture has its own.
    virtual SandboxProcess &server() { return sandbox(); }

    int logged(const QString &path) { return int(server().requests(path).size()); }

    void setClock(const QString &utc)
    {
        ASSERT_TRUE(server().admin("clock/set", {{"time", utc}}).value("ok").toBool());
    }

    // Signs the stored user in for the sandbox's today over the wire.
    void signInOverTheWire()
    {
        net::HttpClient client;
        bool done = false;
        client.post(server().apiBase() + "/User/Registration?", {{"access_token", kit::storedAccessToken()}},
                    &client, [&](const net::HttpResult &) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
};

} // namespace velunto::testing
