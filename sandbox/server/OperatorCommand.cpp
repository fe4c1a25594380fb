#include "server/OperatorCommand.h"

#include "server/Fault.h"
#include "server/SandboxOptions.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdio>

namespace velunto::sandbox {

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The admin path and body for a command, or an empty path when the command or its arguments are wrong.
QPair<QString, QJsonObject> adminRequest(const QStringList &command)
{
    const QString name = command.value(0);
    const qsizetype count = command.size();
    if (name == QLatin1String("notify") && (count == 3 || count == 6)) {
        return {"notify", QJsonObject{{"alias", command[1]},
                                      {"alert", command[2]},
                                      {"businessType", command.value(3)},
                                      {"businessId", command.value(4)},
                                      {"stepUrl", command.value(5)}}};
    }
    if ((name == QLatin1String("pass-step") && count == 3) ||
        (name == QLatin1String("reject-step") && (count == 3 || count == 4))) {
        return {"step", QJsonObject{{"phone", command[1]},
                                    {"step_id", command[2].toLongLong()},
                                    {"result", name == QLatin1String("pass-step") ? "pass" : "reject"},
                                    {"reason", command.value(3)}}};
    }
    if (name == QLatin1String("set-balance") && count == 3)
        return {"balance", QJsonObject{{"phone", command[1]}, {"balance", command[2]}}};
    if (name == QLatin1String("sms-code") && count == 2)
        return {"sms-code", QJsonObject{{"phone", command[1]}}};
    if (name == QLatin1String("fault") && count == 3) {
        const std::optional<Fault> fault = Fault::fromText(command[2]);
        if (!fault)
            return {};
        QJsonObject body = fault->toJson();
        body.insert("path", command[1]);
        return {"fault", body};
    }
    if (name == QLatin1String("clear-faults") && count <= 2)
        return {"faults/clear", count == 2 ? QJsonObject{{"path", command[1]}} : QJsonObject{}};
    if (name == QLatin1String("advance-clock") && count == 2)
        return {"clock", QJsonObject{{"seconds", command[1].toLongLong()}}};
    if (name == QLatin1String("set-clock") && count == 2)
        return {"clock/set", QJsonObject{{"time", command[1]}}};
    if (name == QLatin1String("withdrawal") && count == 4)
        return {"withdrawal", QJsonObject{{"phone", command[1]},
                                          {"id", command[2].toLongLong()},
                                          {"status", command[3].toInt()}}};
    return {};
}

} // namespace

int OperatorCommand::run(const SandboxOptions &options)
{
    const auto [action, body] = adminRequest(options.command);
    if (action.isEmpty()) {
        std::fprintf(stderr, "velunto-sandbox: unknown command or wrong arguments: %s\n",
                     qPrintable(options.command.join(QLatin1Char(' '))));
        return 2;
    }
    const QDir dataDir(options.dataDir);
    const QJsonObject ready = QJsonDocument::fromJson(readFile(dataDir.filePath("ready.json"))).object();
    const QString adminUrl = ready.value("admin").toObject().value("url").toString();
    const QByteArray token = readFile(dataDir.filePath("admin-token"));
    if (adminUrl.isEmpty() || token.isEmpty()) {
        std::fprintf(stderr, "velunto-sandbox: no sandbox is running on %s\n", qPrintable(options.dataDir));
        return 1;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(adminUrl + QLatin1Char('/') + action));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("X-Admin-Token", token);
    request.setTransferTimeout(10000);
    QNetworkReply *reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    std::printf("%s\n", answer.constData());
    const bool succeeded = QJsonDocument::fromJson(answer).object().value("ok").toBool();
    reply->deleteLater();
    return succeeded ? 0 : 1;
}

} // namespace velunto::sandbox
