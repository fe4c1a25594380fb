#include "TrustStore.h"

#include <QDebug>
#include <QSslCertificate>
#include <QSslSocket>

namespace velunto::net {

QSslConfiguration TrustStore::configuration(const QString &caFile)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (caFile.isEmpty())
        return configuration;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (certificates.isEmpty())
        qWarning() << "No CA certificate could be read from" << caFile;
    else
        configuration.addCaCertificates(certificates);
    return configuration;
}

namespace {
struct AppTrust
{
    QString caFile;
    QSslConfiguration configuration = TrustStore::configuration(QString());
};

AppTrust &appTrust()
{
    static AppTrust trust;
    return trust;
}
} // namespace

void TrustStore::setAppCaFile(const QString &caFile)
{
    appTrust() = AppTrust{caFile, configuration(caFile)};
}

QString TrustStore::appCaFile()
{
    return appTrust().caFile;
}

QSslConfiguration TrustStore::appConfiguration()
{
    return appTrust().configuration;
}

} // namespace velunto::net
