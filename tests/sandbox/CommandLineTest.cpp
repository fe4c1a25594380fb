/*
 * Runs the sandbox binary as a child process to check its help text and the errors it gives for
 * malformed operator commands. runSandbox starts the binary with the given arguments, waits up to
 * 30 seconds and collects the exit code and both output streams; a timeout or crash leaves
 * exitCode at -1 with empty output.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProcessRun
{
    // -1 marks a run that timed out or crashed, so no exit code could be read.
    int exitCode = -1;
    QString out;
    QString err;
};

ProcessRun runSandbox(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    QProcess sandbox;
    sandbox.setProcessEnvironment(env);
    sandbox.start(VELUNTO_SANDBOX_BIN, arguments);
    ProcessRun run;
    // Output is read only after a normal finish; otherwise the run comes back untouched.
    if (!sandbox.waitForFinished(30000) || sandbox.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = sandbox.exitCode();
    run.out = QString::fromLocal8Bit(sandbox.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(sandbox.readAllStandardError());
    return run;
}

} // namespace

TEST(SandboxCommandLine, HelpPrintsTheOptionsAndTheOperatorCommands)
{
    const ProcessRun run = runSandbox({"--help"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("--data-dir")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("notify ALIAS TEXT [BUSINESS_TYPE BUSINESS_ID STEP_URL]"));
    EXPECT_TRUE(run.out.contains("advance-clock SECONDS"));
    EXPECT_EQ(run.err, "") << "no warning on the way either";
}

TEST(SandboxCommandLine, ABadOperatorCommandNamesTheWrongArgument)
{
    // Each bad command gets a data directory of its own through --data-dir.
    QTemporaryDir dir;
    const struct
    {
        QStringList command;
        const char *says;
    } cases[] = {
        {{"frobnicate"}, R"(unknown command "frobnicate")"},
        {{"notify", "velunto_1"},
         "notify takes ALIAS TEXT [BUSINESS_TYPE BUSINESS_ID STEP_URL]; 1 argument(s) given"},
        {{"notify", "velunto_1", "hi", "task_spread"}, "; 3 argument(s) given"},
        {{"pass-step", "13800138000", "abc"}, R"(pass-step: STEP_ID "abc" is not a whole number)"},
        {{"set-balance", "13800138000", "12.345"}, R"(set-balance: AMOUNT "12.345" is not an amount)"},
        {{"fault", "Prompt/TaskPrompt", "hang=true"},
         R"(fault: PATH "Prompt/TaskPrompt" does not start with /)"},
        {{"fault", "/Prompt/TaskPrompt", "hang"}, R"(fault: SPEC "hang" is not a fault)"},
        {{"advance-clock", "soon"}, R"(advance-clock: SECONDS "soon" is not a whole number)"},
        {{"set-clock", "yesterday"}, R"(set-clock: TIME "yesterday" is not a date and time)"},
        {{"withdrawal", "13800138000", "7", "paid"}, R"(withdrawal: STATUS "paid" is not a whole number)"},
    };
    // Every bad command must exit with code 2 and a message prefixed with the program name that
    // names the wrong argument; the three-argument notify case shows the optional group must be
    // given whole.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        const ProcessRun run = runSandbox(QStringList{"--data-dir", dir.path()} + c.command);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith("velunto-sandbox: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }
}
