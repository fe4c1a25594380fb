/*
 * dispatch looks for the exact path first, then tries the prefix routes in the order they were
 * added, and answers 404 when neither matches. answer refuses a wrong method with 405, a plain
 * connection on a secure-only route with 403, and then any fields FieldRules refuses; only after
 * that does it call the handler.
 */
#include "server/Router.h"

#include "server/FieldRules.h"

namespace velunto::sandbox {

void Router::add(const QString &path, const QSet<QByteArray> &methods, Handler handler, Transport transport)
{
    // Adding the same path again replaces its route.
    m_routes.insert(path, Route{methods, std::move(handler), transport});
}

void Router::addPrefix(const QString &prefix, const QSet<QByteArray> &methods, Handler handler)
{
    m_prefixRoutes.append({prefix, Route{methods, std::move(handler), Transport::Any}});
}

ApiReply Router::dispatch(const ApiRequest &request) const
{
    const auto exact = m_routes.constFind(request.path());
    if (exact != m_routes.constEnd())
        return answer(exact.value(), request);
    // The first prefix added wins: with "/cdn/" added before "/cdn/img/", "/cdn/img/a.png" goes to
    // "/cdn/".
    for (const auto &[prefix, route] : m_prefixRoutes) {
        if (request.path().startsWith(prefix))
            return answer(route, request);
    }
    return ApiReply::notFound();
}

ApiReply Router::answer(const Route &route, const ApiRequest &request) const
{
    if (!route.methods.contains(request.method())) {
        ApiReply reply = ApiReply::refusal(QStringLiteral("请求方式不支持"));
        reply.status = 405;
        return reply;
    }
    if (route.transport == Transport::SecureOnly && !request.isSecure()) {
        ApiReply reply = ApiReply::refusal(QStringLiteral("请使用安全连接"));
        reply.status = 403;
        return reply;
    }
    // No handler stores more than the field table allows.
    if (const std::optional<QString> reason = FieldRules::refusalFor(request))
        return ApiReply::refusal(*reason);
    return route.handler(request);
}

} // namespace velunto::sandbox
