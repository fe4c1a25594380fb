#pragma once

#include "server/ApiReply.h"
#include "server/ApiRequest.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace velunto::sandbox {

// Maps a path (without its trailing "?") to the handler that answers it.
class Router
{
public:
    using Handler = std::function<ApiReply(const ApiRequest &)>;
    enum class Transport { Any, SecureOnly };

    // methods: e.g. {"POST"} or {"GET", "POST"}.
    void add(const QString &path, const QSet<QByteArray> &methods, Handler handler,
             Transport transport = Transport::Any);
    // Prefix routes answer every path below a folder, e.g. "/cdn/".
    void addPrefix(const QString &prefix, const QSet<QByteArray> &methods, Handler handler);

    ApiReply dispatch(const ApiRequest &request) const;

private:
    struct Route
    {
        QSet<QByteArray> methods;
        Handler handler;
        Transport transport = Transport::Any;
    };
    ApiReply answer(const Route &route, const ApiRequest &request) const;

    QHash<QString, Route> m_routes;
    QList<QPair<QString, Route>> m_prefixRoutes;
};

} // namespace velunto::sandbox
