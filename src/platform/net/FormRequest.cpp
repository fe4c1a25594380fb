/*
 * Builds a form POST from the headers, values and files collected on the request and hands it to
 * HttpClient::send() with a 10 s inactivity time-out and the AnyButUnauthorized reply rule. While
 * the request is in flight, the body lives in the client's entry under m_id, and the progress
 * callback only records the status. finish() copies the client's HttpResult into this request's
 * status, body, error and error string, then reports once to the delegate. Both finishing and
 * cancel() go through end(), which marks the request ended and schedules its deletion.
 */
#include "FormRequest.h"

#include "FormPostClientDelegate.h"
#include "HttpClient.h"

namespace velunto::net {

FormRequest::FormRequest(const QUrl &url, HttpClient *client, QObject *parent)
    : QObject(parent), m_url(url), m_client(client)
{
}

void FormRequest::setDelegate(FormPostClientDelegate *delegate)
{
    m_delegate = delegate ? delegate->m_self : nullptr;
}

void FormRequest::start()
{
    // A nonzero id means the request was already sent. An ended request may also have been
    // cancelled before it was started, since cancel() ends it even when m_id is 0.
    if (m_id != 0 || m_ended)
        return;
    HttpRequest request;
    request.method = "POST";
    request.url = m_url;
    request.headers = m_headers;
    request.fields = m_values;
    request.files = m_files;
    request.timeoutMs = kInactivityTimeoutMs;
    request.timeoutOnInactivity = true;
    request.replies = HttpRequest::Replies::AnyButUnauthorized;
    // setValidatesSecureCertificate(false) is deliberately ignored: the peer is always verified.
    m_id = m_client->send(
        request, this, [this](const HttpResult &result) { finish(result); },
        // The body so far stays with the client: a copy kept here would make the client copy the whole body
        // again with each piece that arrives.
        [this](int statusCode, const QByteArray &) { m_statusCode = statusCode; });
}

QByteArray FormRequest::responseData() const
{
    // While in flight, the partial body is fetched from the client by id. After finish() it is the
    // full body kept here. After cancel() it is empty, because m_responseData was never filled.
    return isInProgress() ? m_client->received(m_id) : m_responseData;
}

void FormRequest::cancel()
{
    if (m_ended)
        return;
    // With id 0 the client holds nothing for this request. A client cancel() drops the entry
    // without running the completion, so finish() and report() never run.
    if (m_id != 0)
        m_client->cancel(m_id);
    end();
}

void FormRequest::finish(const HttpResult &result)
{
    m_statusCode = result.statusCode;
    m_responseData = result.body;
    m_errorString = result.errorString;
    switch (result.error) {
    case HttpError::None:
        m_error = Error::None;
        break;
    case HttpError::Unauthorized:
        m_error = Error::Unauthorized;
        break;
    case HttpError::Timeout:
        m_error = Error::Timeout;
        // This replaces the client's message with one naming the time-out: 10000 ms gives "No data
        // for 10 s".
        m_errorString = QStringLiteral("No data for %1 s").arg(kInactivityTimeoutMs / 1000);
        break;
    // Every other HttpError, TooLarge among them, counts as a transport failure.
    default:
        m_error = Error::Transport;
        break;
    }
    // end() runs before report(), so the delegate already sees isEnded() true and responseData()
    // returns the stored body. deleteLater() keeps the object alive through the callback.
    end();
    report(m_error == Error::None);
}

void FormRequest::report(bool finished)
{
    // m_delegate shares the delegate's own slot, which the delegate's destructor sets to null, so
    // a destroyed delegate is read here as none.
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
    deleteLater();
}

} // namespace velunto::net
