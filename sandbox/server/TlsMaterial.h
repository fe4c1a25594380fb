#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace velunto::sandbox {

// The sandbox's own certificate authority and the server certificate it signs (for 127.0.0.1 and
// localhost), made with the openssl command on first start and kept in the data dir.
class TlsMaterial
{
public:
    // Loads the files from dataDir, making them first when they are missing. False with a message in
    // error() when that fails.
    bool load(const QString &dataDir);

    QString caFile() const { return m_caFile; }
    QSslCertificate certificate() const { return m_certificate; }
    QSslKey privateKey() const { return m_key; }
    QString error() const { return m_error; }

private:
    bool generate(const QString &dataDir);
    bool runOpenssl(const QStringList &arguments);

    QString m_caFile;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QString m_error;
};

} // namespace velunto::sandbox
