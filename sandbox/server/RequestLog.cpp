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
        object.insert(RequestLog::cut(name),
                      RequestLog::isSecretField(name) ? RequestLog::redacted(value) : RequestLog::cut(value));
    return object;
}

} // namespace

RequestLog::RequestLog()
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushIntervalMs);
    QObject::connect(&m_flushTimer, &QTimer::timeout, &m_flushTimer, [this] { flush(); });
}

RequestLog::~RequestLog()
{
    flush();
}

bool RequestLog::open(const QString &filePath)
{
    m_file.setFileName(filePath);
    // SMS and authorisation codes are in it: readable by its owner only, from the moment it is made.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, ownerOnly))
        return false;
    return m_file.setPermissions(ownerOnly);
}

void RequestLog::flush()
{
    m_flushTimer.stop();
    if (m_buffer.isEmpty() || !m_file.isOpen())
        return;
    m_file.write(m_buffer);
    m_buffer.clear();
    rotateIfFull();
}

QString RequestLog::cut(const QString &value)
{
    if (value.size() <= kMaxValueLength)
        return value;
    return value.left(kMaxValueLength) + QStringLiteral("…(%1)").arg(value.size());
}

void RequestLog::rotateIfFull()
{
    if (m_file.size() < m_maxFileBytes)
        return;
    // One older file is kept beside the current one.
    const QString path = m_file.fileName();
    m_file.close();
    QFile::remove(path + QStringLiteral(".1"));
    QFile::rename(path, path + QStringLiteral(".1"));
    open(path);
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
        files.append(QJsonObject{{"name", cut(it.key())},
                                 {"filename", cut(it->fileName)},
                                 {"content_type", QString::fromUtf8(it->contentType)},
                                 {"size", it->bytes.size()}});
    }
    // The body of a request refused for its size is not logged, only its size.
    const bool refusedBody = status == 413;
    QJsonObject entry{{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                      {"method", QString::fromLatin1(request.method())},
                      {"path", cut(request.path())},
                      {"secure", request.isSecure()},
                      {"query", loggedItems(request.queryItems())},
                      {"accept", cut(QString::fromUtf8(request.header("accept")))},
                      {"fields", refusedBody ? QJsonObject() : loggedItems(request.formItems())},
                      {"files", refusedBody ? QJsonArray() : files},
                      {"body_size", request.bodySize()},
                      {"status", status}};
    for (auto it = notes.begin(); it != notes.end(); ++it)
        entry.insert(it.key(), it.value());
    if (!m_file.isOpen())
        return;
    m_buffer += QJsonDocument(entry).toJson(QJsonDocument::Compact);
    m_buffer += '\n';
    if (m_buffer.size() >= kMaxBufferedBytes)
        flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

} // namespace velunto::sandbox
