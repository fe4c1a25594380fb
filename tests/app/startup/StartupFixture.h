#pragma once

#include "app/AppDelegate.h"
#include "support/SandboxProcess.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace velunto::testing {

// A fresh data folder, the app's settings pointed at a sandbox on free ports, and an AppDelegate to launch.
class StartupFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores what a finished login leaves behind; with a real token from the sandbox unless `token` is given.
    void storeLogin(const QString &token = QString());
    // Logs the demo user in over https and answers the access token.
    QString demoAccessToken();
    // Logs the demo user in, stores the login and answers the push alias of the token reply: binding an alias
    // takes its user's token, as after a login.
    QString storeLoginWithAlias();
    void launch();
    // The texts of the alerts on screen.
    QStringList visibleAlertMessages() const;

    QTemporaryDir dataDir;
    std::unique_ptr<SandboxProcess> sandbox;
    std::unique_ptr<app::AppDelegate> delegate;
};

} // namespace velunto::testing
