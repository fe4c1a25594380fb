/*
 * Runs the built app binary as a child process and checks its command-line behaviour: the help and
 * version text, the error for a --config file that cannot be read, and a start without
 * XDG_RUNTIME_DIR that still writes its exit screenshot. runApp removes every display variable, so
 * only the offscreen platform chosen by withDisplay can bring up a GUI. With xcb and no display,
 * any QApplication that was made would abort, so a passing --help or --version shows that those
 * paths make none.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProcessRun
{
    // Stays -1 when the process timed out or did not exit normally, so any check for 0 or 2 fails.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the app with `arguments`. Without a display: a QApplication made on the way would abort.
ProcessRun runApp(const QStringList &arguments, bool withDisplay = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("QT_QPA_PLATFORM", withDisplay ? "offscreen" : "xcb");
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(VELUNTO_APP_BIN, arguments);
    ProcessRun run;
    // The child gets up to 60 seconds before the run counts as failed.
    if (!app.waitForFinished(60000) || app.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = app.exitCode();
    run.out = QString::fromLocal8Bit(app.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(app.readAllStandardError());
    return run;
}

} // namespace

TEST(AppCommandLine, HelpAndVersionNeedNoDisplay)
{
    const ProcessRun help = runApp({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("--data-dir")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--exit-screenshot"));
    EXPECT_TRUE(help.out.contains("--official-site")) << "the site address is passed as the others are";

    const ProcessRun version = runApp({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, "velunto 1.0.0\n");
}

TEST(AppCommandLine, ASettingsFileThatCannotBeReadIsAnError)
{
    QTemporaryDir dir;
    const struct
    {
        QString path;
        const char *says;
    } cases[] = {{dir.filePath("missing.conf"), "there is no such file"}, {dir.path(), "it is a folder"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const ProcessRun run = runApp({"--data-dir", dir.path(), "--config", c.path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, QString("velunto: --config %1: %2\n").arg(c.path, c.says));
    }
}

TEST(AppCommandLine, StartsWithoutARuntimeFolderWarningAndKeepsTheExitScreenshot)
{
    QTemporaryDir dir;
    const ProcessRun run = runApp({"--data-dir", dir.path(), "--push-url", "ws://127.0.0.1:1/push",
                                   "--exit-screenshot", dir.filePath("exit.png"), "--quit-after", "0"},
                                  true);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("XDG_RUNTIME_DIR")) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("exit.png")));
}
