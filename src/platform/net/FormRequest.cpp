#include "FormRequest.h"

#include "FormPostClientDelegate.h"
#include "GuardedNetworkAccessManager.h"
#include "ReplySizeLimit.h"
#include "TrustStore.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UrlCoding.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace velunto::net {

namespace {

// A name or file name inside a quoted Content-Disposition parameter: quotes and line breaks are escaped
// so that a value can never end the parameter or the header early.
QByteArray dispositionParameter(const QString &text)
{
    return text.toUtf8().replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
}

QHttpMultiPart *multipartBody(const QList<QPair<QString, QString>> &values, const QList<FormFilePart> &files)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : values) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + dispositionParameter(name) + '"');
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    for (const FormFilePart &file : files) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + dispositionParameter(file.fieldName) +
                                                     "\"; filename=\"" + dispositionParameter(file.fileName) +
                                                     '"');
        part.setRawHeader("Content-Type", file.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                                     : file.contentType.toUtf8());
        part.setBody(file.data);
        multipart->append(part);
    }
    return multipart;
}

} // namespace

FormRequest::FormRequest(const QUrl &url, QNetworkAccessManager *manager,
                         const std::optional<QSslConfiguration> &tls, QObject *parent)
    : QObject(parent), m_url(url), m_manager(manager), m_tls(tls)
{
}

void FormRequest::setDelegate(FormPostClientDelegate *delegate)
{
    m_delegate = delegate ? delegate->m_self : nullptr;
}

void FormRequest::start()
{
    if (m_reply || m_ended)
        return;
    QNetworkRequest request(m_url);
    for (auto header = m_headers.cbegin(); header != m_headers.cend(); ++header)
        request.setRawHeader(header.key(), header.value());
    // setValidatesSecureCertificate(false) is deliberately ignored: the peer is always verified.
    TrustStore::applyTo(request, m_tls);

    if (m_files.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/x-www-form-urlencoded"));
        m_reply = m_manager->post(request, foundation::UrlCoding::formBody(m_values));
    } else {
        QHttpMultiPart *multipart = multipartBody(m_values, m_files);
        m_reply = m_manager->post(request, multipart);
        multipart->setParent(m_reply);
    }

    connect(m_reply, &QNetworkReply::metaDataChanged, this, &FormRequest::noteActivity);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &FormRequest::noteActivity);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &FormRequest::refuseTooLarge);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (m_tooLarge)
            return;
        m_responseData += m_reply->readAll();
        noteActivity();
        refuseTooLarge();
    });
    connect(m_reply, &QNetworkReply::finished, this, &FormRequest::finish);

    m_inactivityTimer = new foundation::Timer(this);
    m_inactivityTimer->setCallback([this] { timeOut(); });
    m_inactivityTimer->start(kInactivityTimeoutMs);
}

void FormRequest::noteActivity()
{
    m_statusCode = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_inactivityTimer->start();
}

void FormRequest::refuseTooLarge()
{
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (m_tooLarge || !ReplySizeLimit::exceeded(declared.isValid() ? declared.toLongLong() : -1,
                                                m_responseData.size() + m_reply->bytesAvailable()))
        return;
    m_tooLarge = true;
    m_responseData.clear();
    m_reply->abort();
}

void FormRequest::timeOut()
{
    m_timedOut = true;
    m_reply->abort();
}

void FormRequest::cancel()
{
    if (m_ended)
        return;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    end();
}

void FormRequest::finish()
{
    m_tooLarge = m_tooLarge || GuardedNetworkAccessManager::tooLarge(m_reply);
    if (m_reply->isOpen() && !m_tooLarge)
        m_responseData += m_reply->readAll();
    m_statusCode = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_tooLarge) {
        m_error = Error::Transport;
        m_errorString = QStringLiteral("The reply is larger than %1 bytes").arg(ReplySizeLimit::maxBytes());
    } else if (m_timedOut) {
        m_error = Error::Timeout;
        m_errorString = QStringLiteral("No data for %1 s").arg(kInactivityTimeoutMs / 1000);
    } else if (GuardedNetworkAccessManager::wrongHost(m_reply)) {
        m_error = Error::Transport;
        m_errorString = QStringLiteral("The server's certificate is not for %1").arg(m_url.host());
    } else if (m_statusCode == 0) {
        m_error = Error::Transport;
        m_errorString = m_reply->errorString();
    } else if (m_statusCode == 401) {
        m_error = Error::Unauthorized;
        m_errorString = m_reply->errorString();
    }
    end();
    report(m_error == Error::None);
}

void FormRequest::report(bool finished)
{
    FormPostClientDelegate *delegate = m_delegate ? *m_delegate : nullptr;
    if (!delegate)
        return;
    if (finished)
        delegate->requestFinished(this);
    else
        delegate->requestFailed(this);
}

void FormRequest::end()
{
    m_ended = true;
    if (m_inactivityTimer)
        m_inactivityTimer->stop();
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    deleteLater();
}

} // namespace velunto::net
