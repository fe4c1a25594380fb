#pragma once

#include <QFile>
#include <QJsonObject>
#include <QString>

namespace velunto::sandbox {

class ApiRequest;

// Appends one JSON line per request: time, method, path, query, the Accept header, form fields, uploaded
// files, the status answered and any notes of the handler. Secrets appear only as "***(length)".
class RequestLog
{
public:
    bool open(const QString &filePath);
    QString filePath() const { return m_file.fileName(); }

    void append(const ApiRequest &request, int status, const QJsonObject &notes = {});

    static bool isSecretField(const QString &name);
    static QString redacted(const QString &value);

private:
    QFile m_file;
};

} // namespace velunto::sandbox
