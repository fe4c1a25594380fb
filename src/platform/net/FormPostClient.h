#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace velunto::net {

class FormRequest;
class HttpClient;

// The form path: makes FormRequests, sent by an HttpClient of its own (over the app's shared connections),
// keeps the ones that have not reported yet and can cancel them all without touching another client's. TLS
// certificates are always verified against the system's roots plus the optional CA file.
class FormPostClient : public QObject
{
    Q_OBJECT
public:
    explicit FormPostClient(QObject *parent = nullptr);
    ~FormPostClient() override;

    void setCaFile(const QString &path);
    QString caFile() const { return m_caFile; }

    // A new request for `url` (used as given), owned by this client; set it up, then start() it.
    FormRequest *request(const QUrl &url);
    // Requests made and not yet reported, cancelled or deleted, in the order they were made.
    QList<FormRequest *> requests() const;
    // Cancels every request; none of them reports.
    void cancelAll();

private:
    HttpClient *m_client;
    QString m_caFile;
    QList<QPointer<FormRequest>> m_requests;
};

} // namespace velunto::net
