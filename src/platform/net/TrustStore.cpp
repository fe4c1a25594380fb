/*
 * Builds TLS configurations that verify the peer against the default roots plus an optional PEM
 * file. The app-wide configuration is cached until setAppCaFile() or a process reset drops it.
 * applyTo() attaches a configuration to https requests only.
 */
#include "TrustStore.h"
#include "platform/foundation/ProcessReset.h"

#include <QDebug>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslSocket>

namespace velunto::net {

QSslConfiguration TrustStore::configuration(const QString &caFile)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Verification is forced on here, whatever the default configuration says.
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (caFile.isEmpty())
        return configuration;
    // Reads every PEM certificate in the file; an unreadable or empty file leaves only the default
    // roots and logs a warning.
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (certificates.isEmpty())
        qWarning() << "No CA certificate could be read from" << caFile;
    else
        configuration.addCaCertificates(certificates);
    return configuration;
}

namespace {
// The configuration loads the TLS library: it is made when the first https request needs it.
struct AppTrust
{
    QString caFile;
    std::optional<QSslConfiguration> configuration;
};

AppTrust &appTrust()
{
    static AppTrust trust;
    return trust;
}

// The system roots only, until the launch names the app's CA file.
const foundation::ProcessReset::Entry kTrustStoreReset(foundation::ProcessReset::Stage::Platform,
                                                       [] { appTrust() = AppTrust{}; });
} // namespace

void TrustStore::setAppCaFile(const QString &caFile)
{
    // Dropping the cached configuration makes the next appConfiguration() build it again with the
    // new file.
    appTrust() = AppTrust{caFile, std::nullopt};
}

QString TrustStore::appCaFile()
{
    return appTrust().caFile;
}

QSslConfiguration TrustStore::appConfiguration()
{
    AppTrust &trust = appTrust();
    if (!trust.configuration)
        trust.configuration = configuration(trust.caFile);
    return *trust.configuration;
}

void TrustStore::applyTo(QNetworkRequest &request, const std::optional<QSslConfiguration> &own)
{
    // The scheme is compared without regard to case, so an "HTTPS" URL gets the configuration too.
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return;
    request.setSslConfiguration(own ? *own : appConfiguration());
}

} // namespace velunto::net
