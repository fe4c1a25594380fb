#include "server/RequestLog.h"

#include "server/ApiRequest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

namespace velunto::sandbox {

namespace {

// The log is written on the server's thread for every request: its lines are put together by hand, with
// the keys in the order a JSON object of Qt's would have them.
void appendJsonString(QByteArray &out, const QString &text)
{
    out += '"';
    for (const char byte : text.toUtf8()) {
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (uchar(byte) < 0x20) {
                out += "\\u00";
                out += QByteArray::number(uchar(byte), 16).rightJustified(2, '0');
            } else {
                out += byte;
            }
        }
    }
    out += '"';
}

QByteArray jsonString(const QString &text)
{
    QByteArray out;
    appendJsonString(out, text);
    return out;
}

// A form or query: cut values, secrets redacted, a repeated name logged once with its last value.
QByteArray loggedItems(const QList<QPair<QString, QString>> &items)
{
    QMap<QString, QString> sorted;
    for (const auto &[name, value] : items)
        sorted.insert(RequestLog::cut(name),
                      RequestLog::isSecretField(name) ? RequestLog::redacted(value) : RequestLog::cut(value));
    QByteArray out = "{";
    for (auto it = sorted.constBegin(); it != sorted.constEnd(); ++it) {
        if (out.size() > 1)
            out += ',';
        appendJsonString(out, it.key());
        out += ':';
        appendJsonString(out, it.value());
    }
    return out + '}';
}

QByteArray jsonValue(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The time as ISO 8601 in UTC with milliseconds; the part up to the second is made once a second.
QByteArray timeText()
{
    static qint64 second = -1;
    static QByteArray prefix;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now / 1000 != second) {
        second = now / 1000;
        prefix = QDateTime::fromSecsSinceEpoch(second, Qt::UTC).toString(Qt::ISODate).chopped(1).toLatin1();
    }
    return prefix + '.' + QByteArray::number(now % 1000).rightJustified(3, '0') + 'Z';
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
    // SMS codes and authorisation codes are not among them: people read SMS codes here. Names match
    // whatever their case ("Password" is a password too).
    static const QSet<QString> secrets{"password",     "newpassword", "oldpassword", "client_secret",
                                       "access_token", "token",       "qiniutoken",  "refresh_token"};
    return secrets.contains(name.toLower());
}

QString RequestLog::redacted(const QString &value)
{
    return QStringLiteral("***(%1)").arg(value.size());
}

void RequestLog::append(const ApiRequest &request, int status, const QJsonObject &notes)
{
    if (!m_file.isOpen())
        return;
    // The body of a request refused for its size is not logged, only its size.
    const bool refusedBody = status == 413;
    QByteArray files = "[]";
    if (!refusedBody && !request.files().isEmpty()) {
        QJsonArray array;
        for (auto it = request.files().begin(); it != request.files().end(); ++it) {
            array.append(QJsonObject{{"name", cut(it.key())},
                                     {"filename", cut(it->fileName)},
                                     {"content_type", QString::fromUtf8(it->contentType)},
                                     {"size", it->bytes.size()}});
        }
        files = QJsonDocument(array).toJson(QJsonDocument::Compact);
    }
    QMap<QString, QByteArray> entry{
        {"time", '"' + timeText() + '"'},
        {"method", jsonString(QString::fromLatin1(request.method()))},
        {"path", jsonString(cut(request.path()))},
        {"secure", request.isSecure() ? "true" : "false"},
        {"query", loggedItems(request.queryItems())},
        {"accept", jsonString(cut(QString::fromUtf8(request.header("accept"))))},
        {"fields", refusedBody ? QByteArray("{}") : loggedItems(request.formItems())},
        {"files", files},
        {"body_size", QByteArray::number(request.bodySize())},
        {"status", QByteArray::number(status)}};
    for (auto it = notes.begin(); it != notes.end(); ++it)
        entry.insert(it.key(), jsonValue(it.value()));
    m_buffer += '{';
    for (auto it = entry.constBegin(); it != entry.constEnd(); ++it) {
        if (it != entry.constBegin())
            m_buffer += ',';
        appendJsonString(m_buffer, it.key());
        m_buffer += ':';
        m_buffer += it.value();
    }
    m_buffer += '}';
    m_buffer += '\n';
    if (m_buffer.size() >= kMaxBufferedBytes)
        flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

} // namespace velunto::sandbox
