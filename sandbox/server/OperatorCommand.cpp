/*
 * Turns an operator command line into one admin request and sends it to the sandbox running on the
 * same data dir. adminRequest looks the command up in kCommands, checks the argument count and the
 * form of each argument, and yields either an action path with a JSON body or an error text. run
 * prints that error and exits with 2; otherwise it reads the admin address from ready.json and the
 * token from admin-token, posts the body, waits for the answer, prints it and exits with 0 only
 * when the answer's "ok" is true. usage renders the same table for --help, but a new command also
 * needs its own branch in adminRequest, since any name not matched earlier is handled as
 * advance-clock.
 */
#include "server/OperatorCommand.h"

#include "server/Fault.h"
#include "server/Money.h"
#include "server/SandboxOptions.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdio>
#include <optional>

namespace velunto::sandbox {

namespace {

// The whole file with surrounding whitespace trimmed, so a trailing newline in the token file
// never reaches the header; an unreadable file gives an empty array, which run takes to mean that
// no sandbox is running.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// One row of the command table: fewest and most bound the number of arguments after the command
// name.
struct CommandSpec
{
    const char *name;
    const char *arguments; // as shown in the usage, optional ones in brackets
    qsizetype fewest;
    qsizetype most;
};

// notify takes its three business arguments together or not at all.
constexpr CommandSpec kCommands[] = {
    {"notify", "ALIAS TEXT [BUSINESS_TYPE BUSINESS_ID STEP_URL]", 2, 5},
    {"pass-step", "PHONE STEP_ID", 2, 2},
    {"reject-step", "PHONE STEP_ID [REASON]", 2, 3},
    {"set-balance", "PHONE AMOUNT", 2, 2},
    {"sms-code", "PHONE", 1, 1},
    {"fault", "PATH SPEC", 2, 2},
    {"clear-faults", "[PATH]", 0, 1},
    {"release", "[PATH]", 0, 1},
    {"advance-clock", "SECONDS", 1, 1},
    {"set-clock", "TIME", 1, 1},
    {"withdrawal", "PHONE ID STATUS", 3, 3},
};

// When error is non-empty, action and body are left empty and run sends nothing.
struct AdminRequest
{
    QString action;
    QJsonObject body;
    QString error; // which argument is wrong, and why
};

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Parses a signed 64-bit integer: "42" gives 42 and "-3" gives -3, while "12a" or an empty text
// gives nullopt.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The admin path and body for a command, or the reason it cannot be sent.
AdminRequest adminRequest(const QStringList &command)
{
    // An empty command list gives an empty name, which matches no row and is reported as an
    // unknown command.
    const QString name = command.value(0);
    const QStringList arguments = command.mid(1);
    const qsizetype count = arguments.size();
    const CommandSpec *spec = nullptr;
    for (const CommandSpec &candidate : kCommands) {
        if (name == QLatin1String(candidate.name))
            spec = &candidate;
    }
    if (!spec)
        return {{}, {}, QStringLiteral("unknown command %1 (see --help)").arg(quoted(name))};
    // notify alone is not checked as a range: 2 or 5 arguments pass, but 3 or 4 (part of the
    // business triple) are refused even though they lie between fewest and most.
    const bool countFits = name == QLatin1String("notify") ? count == 2 || count == 5
                                                           : count >= spec->fewest && count <= spec->most;
    if (!countFits) {
        return {{},
                {},
                QStringLiteral("%1 takes %2; %3 argument(s) given")
                    .arg(name, QLatin1String(spec->arguments))
                    .arg(count)};
    }
    // Builds a refusal that names the argument, e.g. withdrawal: ID "x1" is not a whole number.
    const auto wrong = [&](const char *argument, const QString &value, const char *why) {
        return AdminRequest{{},
                            {},
                            QStringLiteral("%1: %2 %3 %4")
                                .arg(name, QLatin1String(argument), quoted(value), QLatin1String(why))};
    };

    // With only two arguments, value(2) to value(4) give empty texts, so the three business fields
    // are sent empty.
    if (name == QLatin1String("notify")) {
        return {"notify",
                QJsonObject{{"alias", arguments[0]},
                            {"alert", arguments[1]},
                            {"businessType", arguments.value(2)},
                            {"businessId", arguments.value(3)},
                            {"stepUrl", arguments.value(4)}},
                {}};
    }
    // Both step commands go to the one "step" action; result tells pass from reject, and a missing
    // REASON is sent as an empty text.
    if (name == QLatin1String("pass-step") || name == QLatin1String("reject-step")) {
        const std::optional<qint64> stepId = wholeNumber(arguments[1]);
        if (!stepId)
            return wrong("STEP_ID", arguments[1], "is not a whole number");
        return {"step",
                QJsonObject{{"phone", arguments[0]},
                            {"step_id", *stepId},
                            {"result", name == QLatin1String("pass-step") ? "pass" : "reject"},
                            {"reason", arguments.value(2)}},
                {}};
    }
    if (name == QLatin1String("set-balance")) {
        // A negative result from Money::parseFen counts as unparseable; the body then carries
        // AMOUNT as typed, not the parsed fen.
        if (Money::parseFen(arguments[1]) < 0)
            return wrong("AMOUNT", arguments[1], "is not an amount in yuan such as 12.50");
        return {"balance", QJsonObject{{"phone", arguments[0]}, {"balance", arguments[1]}}, {}};
    }
    if (name == QLatin1String("sms-code"))
        return {"sms-code", QJsonObject{{"phone", arguments[0]}}, {}};
    if (name == QLatin1String("fault")) {
        if (!arguments[0].startsWith(QLatin1Char('/')))
            return wrong("PATH", arguments[0], "does not start with /");
        // The spec is parsed into a Fault and written back out with toJson, so the sandbox
        // receives the JSON form even when key=value text was typed.
        const std::optional<Fault> fault = Fault::fromText(arguments[1]);
        if (!fault)
            return wrong("SPEC", arguments[1], "is not a fault (a JSON object or key=value,key=value)");
        QJsonObject body = fault->toJson();
        body.insert("path", arguments[0]);
        return {"fault", body, {}};
    }
    if (name == QLatin1String("clear-faults"))
        return {"faults/clear", count == 1 ? QJsonObject{{"path", arguments[0]}} : QJsonObject{}, {}};
    if (name == QLatin1String("release"))
        return {"release", count == 1 ? QJsonObject{{"path", arguments[0]}} : QJsonObject{}, {}};
    if (name == QLatin1String("set-clock")) {
        // TIME is only checked to parse as ISO 8601; it is forwarded as the original text.
        if (!QDateTime::fromString(arguments[0], Qt::ISODate).isValid())
            return wrong("TIME", arguments[0], "is not a date and time such as 2024-01-31T16:30:00Z");
        return {"clock/set", QJsonObject{{"time", arguments[0]}}, {}};
    }
    if (name == QLatin1String("withdrawal")) {
        const std::optional<qint64> id = wholeNumber(arguments[1]);
        if (!id)
            return wrong("ID", arguments[1], "is not a whole number");
        const std::optional<qint64> status = wholeNumber(arguments[2]);
        if (!status)
            return wrong("STATUS", arguments[2], "is not a whole number");
        return {
            "withdrawal", QJsonObject{{"phone", arguments[0]}, {"id", *id}, {"status", int(*status)}}, {}};
    }
    // advance-clock
    const std::optional<qint64> seconds = wholeNumber(arguments[0]);
    // Reached only by advance-clock, as every other command has returned above; a negative count
    // is refused, so this command never moves the clock back.
    if (!seconds || *seconds < 0)
        return wrong("SECONDS", arguments[0], "is not a whole number of seconds of 0 or more");
    return {"clock", QJsonObject{{"seconds", *seconds}}, {}};
}

} // namespace

QString OperatorCommand::usage()
{
    QString text;
    // One line per table row, indented two spaces, in table order.
    for (const CommandSpec &spec : kCommands)
        text += QStringLiteral("  %1 %2\n").arg(QLatin1String(spec.name), QLatin1String(spec.arguments));
    return text;
}

int OperatorCommand::run(const SandboxOptions &options)
{
    const AdminRequest admin = adminRequest(options.command);
    // Argument errors exit with 2, set apart from 1, which means no sandbox or a failed request.
    if (!admin.error.isEmpty()) {
        std::fprintf(stderr, "velunto-sandbox: %s\n", qPrintable(admin.error));
        return 2;
    }
    const QString &action = admin.action;
    const QJsonObject &body = admin.body;
    const QDir dataDir(options.dataDir);
    // A missing or malformed ready.json gives an empty object and so an empty URL.
    const QJsonObject ready = QJsonDocument::fromJson(readFile(dataDir.filePath("ready.json"))).object();
    const QString adminUrl = ready.value("admin").toObject().value("url").toString();
    const QByteArray token = readFile(dataDir.filePath("admin-token"));
    if (adminUrl.isEmpty() || token.isEmpty()) {
        std::fprintf(stderr, "velunto-sandbox: no sandbox is running on %s\n", qPrintable(options.dataDir));
        return 1;
    }

    QNetworkAccessManager manager;
    // The action is appended as a path, e.g. the admin URL plus "/clock/set".
    QNetworkRequest request(QUrl(adminUrl + QLatin1Char('/') + action));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("X-Admin-Token", token);
    // The transfer is aborted after 10 seconds without progress, so the loop below still ends if
    // the sandbox stops answering.
    request.setTransferTimeout(10000);
    QNetworkReply *reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // A local event loop makes the post synchronous: it runs until finished fires, whether the
    // reply succeeded or failed.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    std::printf("%s\n", answer.constData());
    // Only a JSON object whose "ok" is true counts as success; a network error or a body that is
    // not JSON gives exit status 1, after the raw answer has been printed.
    const bool succeeded = QJsonDocument::fromJson(answer).object().value("ok").toBool();
    reply->deleteLater();
    return succeeded ? 0 : 1;
}

} // namespace velunto::sandbox
