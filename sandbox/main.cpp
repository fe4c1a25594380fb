// velunto-sandbox: the API server, object store, image CDN and push channel that the app talks to on
// this machine. Run with --data-dir; prints one JSON line with its addresses when it is ready.
#include "server/OperatorCommand.h"
#include "server/SandboxOptions.h"
#include "server/SandboxServer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void forwardSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the server closes its database and sockets cleanly.
void quitOnSignals(QCoreApplication &app)
{
    if (::pipe(g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Qt warns on every start when XDG_RUNTIME_DIR is not set (containers, CI, ssh): give the process a
// folder of this user's own with mode 0700, never one that is a link or that someone else owns.
void ensureRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    QByteArray path =
        QFile::encodeName(QDir::tempPath()) + "/velunto-runtime-" + QByteArray::number(::geteuid());
    struct stat info = {};
    const bool made = ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
    if (!made || ::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() ||
        ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)) {
        path = QFile::encodeName(QDir::tempPath()) + "/velunto-runtime-XXXXXX";
        if (!::mkdtemp(path.data()))
            return;
    }
    qputenv("XDG_RUNTIME_DIR", path);
}

// Many systems start processes with a soft limit of 1,024 open files and a far higher hard one: every
// connection is a file, so the server takes all it may. Its connection caps are sized from the result.
void raiseOpenFileLimit()
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    [[maybe_unused]] const int raised = ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

int main(int argc, char **argv)
{
    ensureRuntimeDir();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velunto-sandbox"));

    velunto::sandbox::SandboxOptions options;
    QString error;
    if (!velunto::sandbox::SandboxOptions::parse(QCoreApplication::arguments().mid(1), options, error)) {
        std::fprintf(stderr, "velunto-sandbox: %s\n", qPrintable(error));
        return 2;
    }
    if (!options.helpText.isEmpty()) {
        std::fputs(qPrintable(options.helpText), stdout);
        return 0;
    }
    if (!options.command.isEmpty())
        return velunto::sandbox::OperatorCommand::run(options);

    raiseOpenFileLimit();
    velunto::sandbox::SandboxServer server(options);
    if (!server.start(error)) {
        std::fprintf(stderr, "velunto-sandbox: %s\n", qPrintable(error));
        return 1;
    }
    quitOnSignals(app);
    const QJsonDocument ready(server.readyInfo());
    std::printf("%s\n", ready.toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
