#include "FormPostClient.h"

#include "FormRequest.h"
#include "GuardedNetworkAccessManager.h"
#include "TrustStore.h"

#include <QNetworkAccessManager>

namespace velunto::net {

FormPostClient::FormPostClient(QObject *parent)
    : QObject(parent), m_manager(new GuardedNetworkAccessManager(this))
{
}

FormPostClient::~FormPostClient()
{
    cancelAll();
}

void FormPostClient::setCaFile(const QString &path)
{
    m_caFile = path;
    m_tls = TrustStore::configuration(path);
}

FormRequest *FormPostClient::request(const QUrl &url)
{
    m_requests.removeAll(nullptr);
    auto *request = new FormRequest(url, m_manager, m_tls, this);
    m_requests.append(request);
    return request;
}

QList<FormRequest *> FormPostClient::requests() const
{
    QList<FormRequest *> live;
    for (const QPointer<FormRequest> &request : m_requests) {
        if (request && !request->isEnded())
            live.append(request);
    }
    return live;
}

void FormPostClient::cancelAll()
{
    for (FormRequest *request : requests())
        request->cancel();
}

} // namespace velunto::net
