/*
 * Makes FormRequests that share one HttpClient child, and remembers them through QPointers.
 * Deleted requests turn null, are skipped when listing and are pruned when the next request is
 * made. Destruction cancels those still live.
 */
#include "FormPostClient.h"

#include "FormRequest.h"
#include "HttpClient.h"

namespace velunto::net {

FormPostClient::FormPostClient(QObject *parent) : QObject(parent), m_client(new HttpClient(this)) {}

FormPostClient::~FormPostClient()
{
    cancelAll();
}

void FormPostClient::setCaFile(const QString &path)
{
    m_caFile = path;
    m_client->setCaFile(path);
}

FormRequest *FormPostClient::request(const QUrl &url)
{
    // Prunes deleted requests so the list does not grow with every request made.
    m_requests.removeAll(nullptr);
    auto *request = new FormRequest(url, m_client, this);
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
    // Loops over the live list returned by requests(), so ended or deleted requests are skipped.
    for (FormRequest *request : requests())
        request->cancel();
}

} // namespace velunto::net
