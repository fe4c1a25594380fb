// velunto-sandbox: the API server, object store, image CDN and push channel that the app talks to on
// this machine. Run with --data-dir; prints one JSON line with its addresses when it is ready.
#include "server/OperatorCommand.h"
#include "server/SandboxOptions.h"
#include "server/SandboxServer.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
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

} // namespace

int main(int argc, char **argv)
{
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
    if (!options.command.isEmpty())
        return velunto::sandbox::OperatorCommand::run(options);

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
