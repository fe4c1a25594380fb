#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QString>

namespace velunto::testing {

class SandboxProcess;

using Fields = QList<QPair<QString, QString>>;

struct HttpResult
{
    int status = 0; // 0 when no HTTP reply came
    QByteArray body;
    QByteArray contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    QJsonObject json() const;
};

// A small blocking HTTP client for the sandbox tests (a local event loop with a bounded wait). It trusts
// the sandbox's CA unless told not to, and encodes every form key and value on its own.
class SandboxClient
{
public:
    explicit SandboxClient(const SandboxProcess &sandbox, bool trustSandboxCa = true);

    HttpResult post(const QString &url, const Fields &fields, int timeoutMs = 15000);
    HttpResult postRaw(const QString &url, const QByteArray &body, const QByteArray &contentType);
    HttpResult get(const QString &url, int timeoutMs = 15000);
    HttpResult upload(const Fields &fields, const QByteArray &file, const QString &fileName);

    // The app's restore step for the scrambled upload token of a login reply: reverse the text, then move its
    // first eight characters to the end.
    static QString restoreUploadToken(const QString &scrambled);

    // The login form of the demo app with these credentials.
    Fields loginForm(const QString &phone, const QString &password) const;
    // Logs in over https and exchanges the code; the flat token reply, or an empty object.
    QJsonObject login(const QString &phone, const QString &password);
    QJsonObject exchange(const QString &code, HttpResult *result = nullptr);

    static QByteArray formBody(const Fields &fields);

private:
    HttpResult finish(QNetworkReply *reply);

    const SandboxProcess &m_sandbox;
    QNetworkAccessManager m_manager;
    bool m_trustSandboxCa;
};

} // namespace velunto::testing
