#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

// The app on a data folder it cannot write: the settings change at launch (the deferred notice is taken as
// shown), every write fails, and the app still ends cleanly, says so once and leaves the file it had alone.
namespace unwritable_data_test {
namespace {

const QByteArray kStoredSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>myName</key><string>13800138000</string>
<key>hasNotification</key><string>YES</string><key>remoteContent</key><string>稍后再看</string></dict></plist>
)";

enum class Fault { ReadOnlyFolder, FullDisk };

struct AppRun
{
    bool started = false;
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString err;
};

// A read-only folder is a read-only bind mount of it in a mount namespace of the app's own (root alone
// is not kept out by a folder's mode); a full disk is a file size limit of zero bytes.
AppRun runOn(const QString &dataDir, Fault fault)
{
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::SeparateChannels);
    const QStringList appArguments{"--data-dir",   dataDir, "--push-url", "ws://127.0.0.1:1/push",
                                   "--quit-after", "3000"};
    if (fault == Fault::ReadOnlyFolder) {
        const QString script = QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" "
                                              "\"$1\" && exec \"$0\" --data-dir \"$1\" \"${@:2}\"");
        app.start("unshare", QStringList{"-m", "--propagation", "private", "bash", "-c", script,
                                         VELUNTO_APP_BIN, dataDir} +
                                 appArguments.mid(2));
    } else {
        app.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
        });
        app.start(VELUNTO_APP_BIN, appArguments);
    }
    AppRun run;
    run.started = app.waitForStarted();
    run.finished = app.waitForFinished(90000);
    run.exitStatus = app.exitStatus();
    run.exitCode = app.exitCode();
    run.err = QString::fromLocal8Bit(app.readAllStandardError());
    return run;
}

bool canMountPrivately()
{
    QProcess probe;
    probe.start("unshare", {"-m", "--propagation", "private", "true"});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

TEST(UnwritableData, TheAppEndsCleanlyReportsOnceAndKeepsTheStoredSettings)
{
    for (const Fault fault : {Fault::ReadOnlyFolder, Fault::FullDisk}) {
        SCOPED_TRACE(fault == Fault::ReadOnlyFolder ? "read-only folder" : "full disk");
        if (fault == Fault::ReadOnlyFolder && !canMountPrivately()) {
            ADD_FAILURE() << "no mount namespace here: the read-only case cannot run";
            continue;
        }
        QTemporaryDir dir;
        const QString settingsPath = dir.filePath("UserDefaults.plist");
        QFile settings(settingsPath);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(kStoredSettings);
        settings.close();

        const AppRun run = runOn(dir.path(), fault);
        ASSERT_TRUE(run.started);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err.count("could not write user defaults"), 1) << run.err.toStdString();

        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        EXPECT_EQ(settings.readAll(), kStoredSettings) << "the stored settings are left as they were";
        settings.close();
    }
}

} // namespace
} // namespace unwritable_data_test
