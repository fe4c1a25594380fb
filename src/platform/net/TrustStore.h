#pragma once

#include <QSslConfiguration>
#include <QString>
#include <optional>

class QNetworkRequest;

namespace velunto::net {

// The TLS settings of every connection the app makes: the peer's certificate is always verified, against the
// system's roots plus the certificates of an extra CA file (the test server's own CA, for instance).
class TrustStore
{
public:
    // A configuration that trusts the system roots and, when `caFile` names a PEM file, its certificates too.
    // A file that cannot be read adds nothing; it never loosens the verification.
    static QSslConfiguration configuration(const QString &caFile);

    // The app's extra CA file, set once at start-up from the settings: every client that was not given a CA
    // file of its own trusts it (from its next request on).
    static void setAppCaFile(const QString &caFile);
    static QString appCaFile();
    // configuration(appCaFile()), made the first time it is asked for.
    static QSslConfiguration appConfiguration();
    // Gives an https request `own` settings, else the app's. Any other request is left as it is: a launch
    // that speaks only http never loads the TLS library (a redirect to https is verified against the
    // system's roots).
    static void applyTo(QNetworkRequest &request, const std::optional<QSslConfiguration> &own = std::nullopt);
};

} // namespace velunto::net
