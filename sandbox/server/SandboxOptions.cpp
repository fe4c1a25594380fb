/*
 * Turns the command line into SandboxOptions, checking values in a fixed order and stopping at the
 * first bad one with a message in error. Defaults are handed to the parser as text, so an option
 * left out goes through the same checks as one given. A help request returns at once with only
 * helpText set. The client secret comes from --client-secret or else the config file, and any
 * positional arguments are left in command.
 */
#include "server/SandboxOptions.h"

#include "server/OperatorCommand.h"

#include <QCommandLineParser>
#include <QFile>

#include <algorithm>
#include <limits>

namespace velunto::sandbox {

namespace {

// Accepts 0 to 65535; "-1", "70000" and text that is not a number are refused, and port keeps what
// it held.
bool parsePort(const QString &text, quint16 &port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    port = static_cast<quint16>(value);
    return true;
}

// Zero and negative numbers are refused as well as non-numbers, so "0" fails.
bool parsePositive(const QString &text, qint64 &value)
{
    bool ok = false;
    const qint64 parsed = text.toLongLong(&ok);
    if (!ok || parsed <= 0)
        return false;
    value = parsed;
    return true;
}

} // namespace

// Reads key=value lines, skipping those that start with ';' or '#', and answers the trimmed value
// of the first client_secret key: "client_secret = abc" gives "abc". A file that cannot be opened,
// or one without the key, gives an empty string, which parse refuses.
QString SandboxOptions::clientSecretFromConfig(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        // equals > 0 skips lines that have no '=' and lines that start with it.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed() == QLatin1String("client_secret"))
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

bool SandboxOptions::parse(const QStringList &arguments, SandboxOptions &options, QString &error)
{
    QCommandLineParser parser;
    const QCommandLineOption dataDir("data-dir", "Data directory (database, certificates, logs).", "DIR");
    const QCommandLineOption httpPort("http-port", "Port of the http listener (0 picks one).", "N",
                                      QString::number(kDefaultHttpPort));
    const QCommandLineOption httpsPort("https-port", "Port of the https listener (0 picks one).", "N",
                                       QString::number(kDefaultHttpsPort));
    const QCommandLineOption pushPort("push-port", "Port of the push WebSocket (0 picks one).", "N",
                                      QString::number(kDefaultPushPort));
    const QCommandLineOption securePushPort("secure-push-port",
                                            "Port of the push WebSocket over TLS (0 picks one).", "N",
                                            QString::number(kDefaultSecurePushPort));
    const QCommandLineOption pushIdleTimeout("push-idle-timeout-ms",
                                             "Ping push connections silent half this long; close them "
                                             "silent this long.",
                                             "N", QString::number(PushLimits().idleTimeoutMs));
    const QCommandLineOption maxPushConnections("max-push-connections", "Open push connections at most.", "N",
                                                QString::number(PushLimits().maxConnections));
    const QCommandLineOption seed("seed", "Folder of the seed data.", "DIR",
                                  QStringLiteral(VELUNTO_SANDBOX_SEED_DIR));
    const QCommandLineOption log("log", "Request log file (default <data dir>/requests.jsonl).", "FILE");
    const QCommandLineOption config("config", "Settings file to read client_secret from.", "FILE",
                                    QStringLiteral(VELUNTO_DEFAULT_CONF));
    const QCommandLineOption clientSecret("client-secret", "The OAuth client secret.", "SECRET");
    const QCommandLineOption fault("fault", "A fault switch PATH=SPEC (JSON or key=value,...).", "PATH=SPEC");
    const QCommandLineOption idleTimeout("idle-timeout-ms", "Close connections idle this long.", "N",
                                         QString::number(ConnectionLimits().idleTimeoutMs));
    const QCommandLineOption handshakeTimeout("handshake-timeout-ms",
                                              "Give up TLS handshakes after this long.", "N",
                                              QString::number(ConnectionLimits().handshakeTimeoutMs));
    const QCommandLineOption requestTimeout(
        "request-timeout-ms", "Cut a connection whose request is not all in this long after its first byte.",
        "N", QString::number(ConnectionLimits().requestTimeoutMs));
    const QCommandLineOption maxConnections(
        "max-connections",
        "Sockets of the http and https listeners together (default: what the open-file limit leaves).", "N");
    const QCommandLineOption maxBuffered("max-buffered-bytes",
                                         "What all connections together may hold unanswered.", "N",
                                         QString::number(ConnectionLimits().maxBufferedBytes));
    const QCommandLineOption logMaxBytes("log-max-bytes", "Start a new request log past this size.", "N",
                                         QString::number(RequestLog::kDefaultMaxFileBytes));
    const QCommandLineOption randomFaults(
        "random-faults",
        "Faults at random from SEED: PERCENT (default 5) of the replies dropped, delayed by DELAY_MS "
        "(default 65000), answered 500 or with a broken body.",
        "SEED[:PERCENT[:DELAY_MS]]");
    parser.setApplicationDescription("The API server, object store, image CDN and push channel of Velunto on "
                                     "this machine. With an operator\n"
                                     "command it acts on the sandbox already running on --data-dir instead.");
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions({dataDir, httpPort, httpsPort, pushPort, securePushPort, seed, log, config,
                       clientSecret, fault, idleTimeout, handshakeTimeout, requestTimeout, maxBuffered,
                       maxConnections, logMaxBytes, randomFaults, pushIdleTimeout, maxPushConnections});
    parser.addPositionalArgument("command", "An operator command for the running sandbox (below).",
                                 "[command [arguments]]");
    // QCommandLineParser takes the first entry as the program name, so a name is put in front of a
    // list that is empty or starts with an option; a list starting with anything else is taken to
    // have its name already.
    QStringList withProgram = arguments;
    if (withProgram.isEmpty() || withProgram.first().startsWith(QLatin1Char('-')))
        withProgram.prepend(QStringLiteral("velunto-sandbox"));
    if (!parser.parse(withProgram)) {
        error = parser.errorText();
        return false;
    }
    // Help needs neither --data-dir nor a client secret: it returns before either is checked.
    if (parser.isSet(help)) {
        options.helpText =
            parser.helpText() + QStringLiteral("\nOperator commands:\n") + OperatorCommand::usage();
        return true;
    }
    options.dataDir = parser.value(dataDir);
    if (options.dataDir.isEmpty()) {
        error = QStringLiteral("--data-dir is required");
        return false;
    }
    // All four ports share one message; 0 passes here and asks for a free port.
    if (!parsePort(parser.value(httpPort), options.httpPort) ||
        !parsePort(parser.value(httpsPort), options.httpsPort) ||
        !parsePort(parser.value(pushPort), options.pushPort) ||
        !parsePort(parser.value(securePushPort), options.securePushPort)) {
        error = QStringLiteral("a port must be a number from 0 to 65535");
        return false;
    }
    qint64 idleMs = 0;
    qint64 handshakeMs = 0;
    qint64 requestMs = 0;
    qint64 connections = std::numeric_limits<int>::max();
    constexpr qint64 kMostInt = std::numeric_limits<int>::max();
    // The byte limits are read straight into their qint64 fields, while the time-outs go through
    // qint64 locals and are refused above int's range: 3000000000 ms fails here, but 3000000000
    // bytes passes.
    if (!parsePositive(parser.value(idleTimeout), idleMs) ||
        !parsePositive(parser.value(handshakeTimeout), handshakeMs) ||
        !parsePositive(parser.value(requestTimeout), requestMs) ||
        !parsePositive(parser.value(maxBuffered), options.limits.maxBufferedBytes) ||
        !parsePositive(parser.value(logMaxBytes), options.logMaxBytes) ||
        (parser.isSet(maxConnections) && !parsePositive(parser.value(maxConnections), connections)) ||
        idleMs > kMostInt || handshakeMs > kMostInt || requestMs > kMostInt) {
        error = QStringLiteral("time-outs, byte limits and connection caps must be positive whole numbers");
        return false;
    }
    options.limits.idleTimeoutMs = int(idleMs);
    options.limits.handshakeTimeoutMs = int(handshakeMs);
    options.limits.requestTimeoutMs = int(requestMs);
    // Unlike the time-outs, a connection cap above int's range is lowered to it rather than
    // refused: 5000000000 becomes 2147483647. Without the option, the cap is 0.
    options.limits.maxConnections = parser.isSet(maxConnections) ? int(std::min(connections, kMostInt)) : 0;
    qint64 pushIdleMs = 0;
    qint64 pushConnections = 0;
    // Both push values must fit in an int; here an oversized cap is refused rather than lowered.
    if (!parsePositive(parser.value(pushIdleTimeout), pushIdleMs) ||
        !parsePositive(parser.value(maxPushConnections), pushConnections) ||
        pushIdleMs > std::numeric_limits<int>::max() || pushConnections > std::numeric_limits<int>::max()) {
        error = QStringLiteral("push time-outs and caps must be positive whole numbers");
        return false;
    }
    options.pushLimits.idleTimeoutMs = int(pushIdleMs);
    options.pushLimits.maxConnections = int(pushConnections);
    // The push handshake has no option of its own and shares --handshake-timeout-ms.
    options.pushLimits.handshakeTimeoutMs = options.limits.handshakeTimeoutMs;
    options.seedDir = parser.value(seed);
    options.logFile = parser.value(log);
    // A given --client-secret wins even when it is empty: the config file is then not read, and
    // the check below refuses it.
    options.clientSecret = parser.isSet(clientSecret) ? parser.value(clientSecret)
                                                      : clientSecretFromConfig(parser.value(config));
    if (options.clientSecret.isEmpty()) {
        error = QStringLiteral("no client_secret: give --client-secret or a --config file that has one");
        return false;
    }
    // Each --fault is split at its first '=': "/a=b=c" gives the path "/a" and the spec "b=c". A
    // value without '=', or one not starting with '/', stops the parse; the faults keep the order
    // given.
    for (const QString &value : parser.values(fault)) {
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        const std::optional<Fault> parsed =
            equals > 0 ? Fault::fromText(value.mid(equals + 1)) : std::nullopt;
        if (!value.startsWith(QLatin1Char('/')) || !parsed) {
            error = QStringLiteral("bad --fault: ") + value;
            return false;
        }
        options.faults.append({value.left(equals), *parsed});
    }
    // Without the option, randomFaults stays default-made with percent 0, so isOn() is false.
    if (parser.isSet(randomFaults)) {
        const std::optional<RandomFaults> parsed = RandomFaults::fromText(parser.value(randomFaults));
        if (!parsed) {
            error = QStringLiteral("bad --random-faults: ") + parser.value(randomFaults);
            return false;
        }
        options.randomFaults = *parsed;
    }
    // Positional arguments go to command; per the description above, a command makes this run act
    // on the sandbox already running.
    options.command = parser.positionalArguments();
    return true;
}

} // namespace velunto::sandbox
