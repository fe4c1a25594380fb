/*
 * Checks a request's client_id and client_secret against the configured secret.
 */
#include "server/ClientCredentials.h"

#include "server/ApiRequest.h"

namespace velunto::sandbox {

ClientCredentials::ClientCredentials(QString clientSecret) : m_clientSecret(std::move(clientSecret)) {}

bool ClientCredentials::accepts(const ApiRequest &request) const
{
    // An empty configured secret accepts no request at all.
    return !m_clientSecret.isEmpty() && request.field(QStringLiteral("client_id")) == QLatin1String("ios") &&
           request.field(QStringLiteral("client_secret")) == m_clientSecret;
}

} // namespace velunto::sandbox
