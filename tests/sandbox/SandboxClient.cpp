/*
 * A blocking HTTP client that tests use to talk to a running sandbox server. Each request method
 * builds a QNetworkRequest on the one shared QNetworkAccessManager, sets a transfer timeout, and
 * hands the reply to finish(), which waits in a local event loop and copies status, body, content
 * type and error into an HttpResult. The login helpers chain two form posts: the login returns a
 * code, and exchange() trades that code for a token reply. Form posts are percent-encoded by
 * formBody(), and uploads are sent as multipart form data.
 */
#include "sandbox/SandboxClient.h"

#include "support/SandboxProcess.h"

#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <algorithm>

namespace velunto::testing {

// A body that is not JSON, or is a JSON array, gives an empty object, so callers reading a missing
// key see an undefined value rather than a failure.
QJsonObject HttpResult::json() const
{
    return QJsonDocument::fromJson(body).object();
}

SandboxClient::SandboxClient(const SandboxProcess &sandbox, bool trustSandboxCa)
    : m_sandbox(sandbox), m_trustSandboxCa(trustSandboxCa)
{
}

// Example: {{"a b", "x&y"}, {"k", "v"}} gives "a%20b=x%26y&k=v". The separator goes only between
// pairs, and an empty list gives an empty body.
QByteArray SandboxClient::formBody(const Fields &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    }
    return body;
}

HttpResult SandboxClient::finish(QNetworkReply *reply)
{
    QEventLoop loop;
    // The connection is made before the isFinished() check, so a reply that finishes in between
    // still quits the loop. A reply that finished already skips exec(), which would otherwise
    // never return.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    HttpResult result;
    // Without an HTTP reply the attribute is invalid and toInt() gives 0, as HttpResult documents.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.error = reply->error();
    // The reply is deleted here, and with it any QHttpMultiPart that upload() parented to it.
    delete reply;
    return result;
}

HttpResult SandboxClient::post(const QString &url, const Fields &fields, int timeoutMs)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Accept", "vnd.velunto-net.site+json; version=1.0.0");
    request.setTransferTimeout(timeoutMs);
    // Only post() adds the sandbox CA. postRaw(), get() and upload() keep the default SSL
    // configuration of the request.
    if (m_trustSandboxCa) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(m_sandbox.caFile());
        request.setSslConfiguration(configuration);
    }
    return finish(m_manager.post(request, formBody(fields)));
}

HttpResult SandboxClient::postRaw(const QString &url, const QByteArray &body, const QByteArray &contentType)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setTransferTimeout(15000);
    return finish(m_manager.post(request, body));
}

HttpResult SandboxClient::get(const QString &url, int timeoutMs)
{
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    return finish(m_manager.get(request));
}

HttpResult SandboxClient::upload(const Fields &fields, const QByteArray &file, const QString &fileName)
{
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multiPart->append(part);
    }
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    filePart.setBody(file);
    multiPart->append(filePart);
    QNetworkRequest request{QUrl(m_sandbox.uploadUrl())};
    request.setTransferTimeout(15000);
    QNetworkReply *reply = m_manager.post(request, multiPart);
    // The multipart must live until the transfer ends. Making the reply its parent frees it when
    // finish() deletes the reply.
    multiPart->setParent(reply);
    return finish(reply);
}

Fields SandboxClient::loginForm(const QString &phone, const QString &password) const
{
    return Fields{{"grant_type", "client_credentials"},
                  {"client_id", "ios"},
                  {"client_secret", SandboxProcess::clientSecret()},
                  {"authorized", "yes"},
                  {"response_type", "code"},
                  {"state", "xyz"},
                  {"username", phone},
                  {"password", password}};
}

// Posts to the plain API base, while login() uses the secure one. When `result` is non-null it
// receives the whole reply, including the status and any error.
QJsonObject SandboxClient::exchange(const QString &code, HttpResult *result)
{
    const HttpResult reply = post(m_sandbox.apiBase() + "/site/GetAccessToken?",
                                  Fields{{"grant_type", "authorization_code"},
                                         {"client_id", "ios"},
                                         {"client_secret", SandboxProcess::clientSecret()},
                                         {"code", code}});
    if (result)
        *result = reply;
    return reply.json();
}

QJsonObject SandboxClient::login(const QString &phone, const QString &password)
{
    const HttpResult reply = post(m_sandbox.secureApiBase() + "/site/login", loginForm(phone, password));
    const QString code = reply.json().value("data").toObject().value("code").toString();
    // With no code in data.code, for example after a refused login, no exchange is attempted and
    // callers get an empty object.
    if (code.isEmpty())
        return {};
    return exchange(code);
}

QString SandboxClient::restoreUploadToken(const QString &scrambled)
{
    QString text = scrambled;
    std::reverse(text.begin(), text.end());
    // Example: "abcdefghij" reversed is "jihgfedcba", and moving its first eight characters to the
    // end gives "bajihgfedc". Text of eight characters or fewer comes back merely reversed.
    return text.mid(8) + text.left(8);
}

} // namespace velunto::testing
