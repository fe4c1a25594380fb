#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace velunto::sandbox {

// One uploaded part of a multipart body.
struct UploadedFile
{
    QString fileName;
    QByteArray contentType;
    QByteArray bytes;
};

// A request as the handlers see it: the path without its trailing "?", the decoded query and form
// fields, and the uploaded files. Built once from the raw HTTP request; it never refers back to it.
class ApiRequest
{
public:
    static ApiRequest parse(const QByteArray &method, const QString &rawPath, const QByteArray &rawQuery,
                            const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body);

    QByteArray method() const { return m_method; }
    QString path() const { return m_path; }
    QByteArray header(const QByteArray &name) const;
    const QList<QPair<QString, QString>> &queryItems() const { return m_query; }
    const QList<QPair<QString, QString>> &formItems() const { return m_form; }
    const QMap<QString, UploadedFile> &files() const { return m_files; }
    qint64 bodySize() const { return m_bodySize; }
    bool malformedBody() const { return m_malformedBody; }
    QByteArray body() const { return m_body; }

    // A form field, else a query item of that name; nothing when neither is there.
    std::optional<QString> findField(const QString &name) const;
    QString field(const QString &name) const { return findField(name).value_or(QString()); }
    bool hasField(const QString &name) const { return findField(name).has_value(); }

    bool isSecure() const { return m_secure; }
    void setSecure(bool secure) { m_secure = secure; }
    QHostAddress remoteAddress() const { return m_remote; }
    void setRemoteAddress(const QHostAddress &address) { m_remote = address; }

    // Decodes application/x-www-form-urlencoded text: '+' is a blank, then %XX escapes.
    static QList<QPair<QString, QString>> decodeForm(const QByteArray &text);

private:
    void parseMultipart(const QByteArray &boundary, const QByteArray &body);

    QByteArray m_method;
    QString m_path;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QList<QPair<QString, QString>> m_query;
    QList<QPair<QString, QString>> m_form;
    QMap<QString, UploadedFile> m_files;
    QByteArray m_body;
    qint64 m_bodySize = 0;
    bool m_malformedBody = false;
    bool m_secure = false;
    QHostAddress m_remote;
};

} // namespace velunto::sandbox
