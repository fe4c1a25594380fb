#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

namespace velunto::net {

class FormRequest;

// The transport of the form path: makes FormRequests over its own connection manager, keeps the ones that
// have not reported yet and can cancel them all. TLS certificates are always verified against the system's
// roots plus the optional CA file.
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
    QNetworkAccessManager *m_manager;
    QString m_caFile;
    // Unset: the app's trust (TrustStore::appConfiguration()).
    std::optional<QSslConfiguration> m_tls;
    QList<QPointer<FormRequest>> m_requests;
};

} // namespace velunto::net
