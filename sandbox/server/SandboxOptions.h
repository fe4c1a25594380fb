#pragma once

#include "server/ConnectionGuard.h"
#include "server/Fault.h"
#include "server/PushLimits.h"
#include "server/RandomFaults.h"
#include "server/RequestLog.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velunto::sandbox {

// The command line:
//   velunto-sandbox --data-dir DIR [--http-port N] [--https-port N] [--push-port N] [--secure-push-port N]
//                   [--seed DIR]
//                   [--log FILE] [--config FILE] [--client-secret S] [--fault PATH=SPEC]...
//                   [--idle-timeout-ms N] [--handshake-timeout-ms N] [--request-timeout-ms N]
//                   [--max-buffered-bytes N] [--max-connections N] [--log-max-bytes N]
//                   [--push-idle-timeout-ms N] [--max-push-connections N]
//                   [--random-faults SEED[:PERCENT[:DELAY_MS]]]
//   velunto-sandbox --data-dir DIR <operator command> [arguments]   (acts on the running sandbox)
struct SandboxOptions
{
    static constexpr quint16 kDefaultHttpPort = 8780;
    static constexpr quint16 kDefaultHttpsPort = 8781;
    static constexpr quint16 kDefaultPushPort = 8782;
    static constexpr quint16 kDefaultSecurePushPort = 8783;

    QString dataDir;
    quint16 httpPort = kDefaultHttpPort;
    quint16 httpsPort = kDefaultHttpsPort;
    quint16 pushPort = kDefaultPushPort;
    quint16 securePushPort = kDefaultSecurePushPort;
    QString seedDir;
    QString logFile;
    QString clientSecret;
    QList<QPair<QString, Fault>> faults;
    ConnectionLimits limits;
    PushLimits pushLimits;
    qint64 logMaxBytes = RequestLog::kDefaultMaxFileBytes;
    RandomFaults randomFaults; // off unless --random-faults
    QStringList command;       // an operator command and its arguments; empty to run the server
    QString helpText;          // set when --help was asked for: print it and do nothing else

    // Parses arguments (argv without the program name is fine too); false with a message in error.
    static bool parse(const QStringList &arguments, SandboxOptions &options, QString &error);
    // The client_secret value of an INI settings file, or a null string.
    static QString clientSecretFromConfig(const QString &filePath);
};

} // namespace velunto::sandbox
