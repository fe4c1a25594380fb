#pragma once

#include "FormFilePart.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <memory>

namespace velunto::net {

class FormPostClientDelegate;
class HttpClient;
struct HttpResult;

// One form POST of the form path, made by FormPostClient and sent by its HttpClient under the form path's
// rules. The body is URL-encoded, or multipart/form-data once a file is added. The request reports to its
// delegate once (finished or failed) and is then deleted later by its client; a cancelled request reports
// nothing.
class FormRequest : public QObject
{
    Q_OBJECT
public:
    enum class Error {
        None,
        Unauthorized, // HTTP 401: reported as a failure, body kept
        Transport,    // no HTTP reply, or a reply body above ReplySizeLimit
        Timeout,      // no data either way for the inactivity time-out
    };

    static constexpr int kInactivityTimeoutMs = 10000;

    QUrl url() const { return m_url; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    void addRequestHeader(const QByteArray &name, const QByteArray &value) { m_headers.insert(name, value); }
    void addValue(const QString &name, const QString &value) { m_values.append({name, value}); }
    void addFile(const FormFilePart &file) { m_files.append(file); }

    // Kept for callers that ask for it, but not honoured: certificates are always verified, whatever this
    // says, because accepting any certificate would let anyone on the way read and change the traffic.
    void setValidatesSecureCertificate(bool) {}

    void setDelegate(FormPostClientDelegate *delegate);

    // Sends the request; the outcome is reported later, from the event loop.
    void start();
    // Stops the request; its delegate hears nothing of it.
    void cancel();
    bool isInProgress() const { return m_id != 0 && !m_ended; }
    // Reported or cancelled: the request is done with and will be deleted.
    bool isEnded() const { return m_ended; }

    int responseStatusCode() const { return m_statusCode; }
    // The reply's body as far as it has arrived.
    QByteArray responseData() const;
    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

private:
    friend class FormPostClient;
    FormRequest(const QUrl &url, HttpClient *client, QObject *parent);

    void finish(const HttpResult &result);
    void report(bool finished);
    void end();

    QUrl m_url;
    HttpClient *m_client;
    quint64 m_id = 0;
    int m_tag = 0;
    QMap<QByteArray, QByteArray> m_headers;
    QList<QPair<QString, QString>> m_values;
    QList<FormFilePart> m_files;
    std::shared_ptr<FormPostClientDelegate *> m_delegate;

    bool m_ended = false;
    int m_statusCode = 0;
    QByteArray m_responseData;
    Error m_error = Error::None;
    QString m_errorString;
};

} // namespace velunto::net
