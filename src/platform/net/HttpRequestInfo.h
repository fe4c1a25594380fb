#pragma once

#include <QByteArray>
#include <QUrl>

namespace velunto::net {

// A request that is still in flight, as HttpClient::requests() lists it.
struct HttpRequestInfo
{
    quint64 id = 0;
    QByteArray method;
    QUrl url; // escaped, absolute
};

} // namespace velunto::net
