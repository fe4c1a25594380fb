#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QString>
#include <QTimer>

namespace velunto::sandbox {

class ApiRequest;

// Appends one JSON line per request: time, method, path, query, the Accept header, form fields, uploaded
// files, the status answered and any notes of the handler. Secrets appear only as "***(length)", values
// longer than kMaxValueLength cut (with their length), and a body refused for its size not at all. The
// file is readable by its owner only; past maxFileBytes it moves to "<file>.1" and a new one starts.
// Lines collect in memory and reach the file kFlushIntervalMs after the first of them at the latest, when
// flush() is called, and when the log is destroyed.
class RequestLog
{
public:
    static constexpr qsizetype kMaxValueLength = 256;
    static constexpr qint64 kDefaultMaxFileBytes = 64LL * 1024 * 1024;
    static constexpr int kFlushIntervalMs = 100;
    static constexpr qsizetype kMaxBufferedBytes = 256 * 1024;

    RequestLog();
    ~RequestLog();
    RequestLog(const RequestLog &) = delete;
    RequestLog &operator=(const RequestLog &) = delete;

    bool open(const QString &filePath);
    QString filePath() const { return m_file.fileName(); }

    void append(const ApiRequest &request, int status, const QJsonObject &notes = {});
    void flush();

    static bool isSecretField(const QString &name);
    static QString redacted(const QString &value);
    // The first kMaxValueLength characters and the whole length, for a longer value.
    static QString cut(const QString &value);

    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

private:
    void rotateIfFull();

    QFile m_file;
    QByteArray m_buffer;
    QTimer m_flushTimer;
    qint64 m_maxFileBytes = kDefaultMaxFileBytes;
};

} // namespace velunto::sandbox
