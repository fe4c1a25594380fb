#include "support/SandboxProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velunto::testing;

// Every base over TLS, the push channel too: the app starts, connects and quits without a warning of a
// connection made to nothing (its TLS socket closes while the application is still whole).
TEST(AppSecureBases, QuitsCleanlyWithEveryBaseOverTls)
{
    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    QTemporaryDir dataDir;
    const QString secure = sandbox.secureApiBase();
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.start(VELUNTO_APP_BIN,
              {"--data-dir", dataDir.path(), "--api-base", secure, "--secure-api-base", secure, "--cdn-base",
               secure + "/cdn", "--upload-url", secure + "/upload", "--push-url", sandbox.securePushUrl(),
               "--ca-file", sandbox.caFile(), "--quit-after", "3000"});
    ASSERT_TRUE(app.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("invalid nullptr parameter")) << errors.toStdString();
}
