#pragma once

#include <QString>

namespace velunto::sandbox {

class ApiRequest;

// The OAuth client the app identifies itself as: client_id "ios" and the configured client secret.
class ClientCredentials
{
public:
    explicit ClientCredentials(QString clientSecret);

    bool accepts(const ApiRequest &request) const;
    QString clientSecret() const { return m_clientSecret; }

private:
    QString m_clientSecret;
};

} // namespace velunto::sandbox
