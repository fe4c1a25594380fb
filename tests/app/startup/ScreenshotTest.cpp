/*
 * Runs the app binary offscreen with a temporary data folder and checks the PNG it writes on exit.
 * The first test expects the default 375×667 start screen; the second asks for 320×568 with
 * settings holding a stored myName and expects the tab screen at that size.
 */
#include "support/Screenshot.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns a null image when the app runs past 60 s or exits with a non-zero code, so each caller's
// isNull assertion covers both cases.
QImage runWithScreenshot(const QString &dataDir, const QStringList &extra = {})
{
    const QString png = dataDir + "/shot.png";
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.start(VELUNTO_APP_BIN, QStringList{"--data-dir", dataDir, "--push-url", "ws://127.0.0.1:1/push",
                                           "--exit-screenshot", png, "--quit-after", "1500"} +
                                   extra);
    if (!app.waitForFinished(60000) || app.exitCode() != 0)
        return {};
    return QImage(png);
}

} // namespace

TEST(AppScreenshot, WritesTheStartScreenWithoutADisplay)
{
    QTemporaryDir dir;
    const QImage shot = runWithScreenshot(dir.path());
    ASSERT_FALSE(shot.isNull());
    // Without --screen the shot comes out at 375×667.
    EXPECT_EQ(shot.size(), QSize(375, 667));
    shot.save(velunto::testing::artifactsDir() + "/app-start.png");
}

TEST(AppScreenshot, WritesTheTabsForAReturningUserAtTheAskedSize)
{
    QTemporaryDir dir;
    QFile defaults(dir.path() + "/UserDefaults.plist");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>myName</key><string>13800138000</string></dict></plist>
)");
    defaults.close();
    const QImage shot = runWithScreenshot(dir.path(), {"--screen", "320x568"});
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(320, 568));
    // The tab bar is white along the bottom edge.
    EXPECT_EQ(shot.pixelColor(5, 566), QColor(Qt::white));
    shot.save(velunto::testing::artifactsDir() + "/app-tabs-320.png");
}
