#pragma once

#include <QSslConfiguration>
#include <QString>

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
    // configuration(appCaFile()).
    static QSslConfiguration appConfiguration();
};

} // namespace velunto::net
