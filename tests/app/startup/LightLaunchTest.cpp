#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lightlaunchtest {

// The libraries a running process has mapped.
QByteArray mappedLibraries(const QProcess &process)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace lightlaunchtest

// The web engine is loaded after the first frame (or with the first web view); the launch and the tab frame
// run without it.
TEST(AppLaunch, ShowsTheTabFrameWithoutLoadingTheWebEngine)
{
    QTemporaryDir dir;
    QFile defaults(dir.path() + "/UserDefaults.plist");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>myName</key><string>13800138000</string></dict></plist>
)");
    defaults.close();
    const QString png = dir.path() + "/idle.png";

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The engine's start ahead of the first page waits for no web view: it is left out here.
    env.insert("VELUNTO_WEB_WARM_UP_MS", "-1");
    app.setProcessEnvironment(env);
    app.start(VELUNTO_APP_BIN, {"--data-dir", dir.path(), "--push-url", "ws://127.0.0.1:1/push",
                                "--screenshot", png, "--quit-after", "60000"});
    ASSERT_TRUE(app.waitForStarted());
    // The picture is written once the tab frame is laid out, painted and the app idle.
    while (!QFile::exists(png) && app.state() == QProcess::Running)
        app.waitForFinished(20);
    ASSERT_TRUE(QFile::exists(png)) << app.readAllStandardError().toStdString();

    QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    app.kill();
    app.waitForFinished();

    EXPECT_TRUE(loaded.contains("libQt6Widgets")) << "the maps were not the app's";
    EXPECT_FALSE(loaded.contains("libQt6WebEngine"));
    EXPECT_FALSE(loaded.contains("libvelunto_webengine"));
    // Nor a GL driver: no GL context is made at launch.
    EXPECT_FALSE(loaded.contains("_dri.so") || loaded.contains("libgallium")) << "a GL context was made";
}

// Once the first frame is painted the engine is loaded and started without any web view being made.
TEST(AppLaunch, StartsTheWebEngineAfterTheFirstFrame)
{
    QTemporaryDir dir;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELUNTO_WEB_WARM_UP_MS", "0");
    app.setProcessEnvironment(env);
    app.start(VELUNTO_APP_BIN,
              {"--data-dir", dir.path(), "--push-url", "ws://127.0.0.1:1/push", "--quit-after", "60000"});
    ASSERT_TRUE(app.waitForStarted());
    QByteArray loaded;
    while (!loaded.contains("libQt6WebEngineCore") && app.state() == QProcess::Running) {
        app.waitForFinished(20);
        loaded = lightlaunchtest::mappedLibraries(app);
    }
    app.kill();
    app.waitForFinished();
    EXPECT_TRUE(loaded.contains("libvelunto_webengine")) << app.readAllStandardError().toStdString();
}
