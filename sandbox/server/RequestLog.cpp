#include "server/RequestLog.h"

#include "server/ApiRequest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace velunto::sandbox {

namespace {

QJsonObject loggedItems(const QList<QPair<QString, QString>> &items)
{
    QJsonObject object;
    for (const auto &[name, value] : items)
        object.insert(name, RequestLog::isSecretField(name) ? RequestLog::redacted(value) : value);
    return object;
}

} // namespace

bool RequestLog::open(const QString &filePath)
{
    m_file.setFileName(filePath);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

bool RequestLog::isSecretField(const QString &name)
{
    // SMS codes and authorisation codes are not among them: people read SMS codes here.
    static const QSet<QString> secrets{"password",     "newPassword", "oldPassword", "client_secret",
                                       "access_token", "token",       "qiniuToken",  "refresh_token"};
    return secrets.contains(name);
}

QString RequestLog::redacted(const QString &value)
{
    return QStringLiteral("***(%1)").arg(value.size());
}

void RequestLog::append(const ApiRequest &request, int status, const QJsonObject &notes)
{
    QJsonArray files;
    for (auto it = request.files().begin(); it != request.files().end(); ++it) {
        files.append(QJsonObject{{"name", it.key()},
                                 {"filename", it->fileName},
                                 {"content_type", QString::fromUtf8(it->contentType)},
                                 {"size", it->bytes.size()}});
    }
    QJsonObject entry{{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                      {"method", QString::fromLatin1(request.method())},
                      {"path", request.path()},
                      {"secure", request.isSecure()},
                      {"query", loggedItems(request.queryItems())},
                      {"accept", QString::fromUtf8(request.header("accept"))},
                      {"fields", loggedItems(request.formItems())},
                      {"files", files},
                      {"body_size", request.bodySize()},
                      {"status", status}};
    for (auto it = notes.begin(); it != notes.end(); ++it)
        entry.insert(it.key(), it.value());
    if (m_file.isOpen())
        m_file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace velunto::sandbox
