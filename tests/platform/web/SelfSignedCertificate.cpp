#include "SelfSignedCertificate.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>

SelfSignedCertificate::SelfSignedCertificate()
{
    const QString keyPath = m_folder.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", keyPath, "-out", certificatePath()});
    // Any failure, including a run longer than 30 seconds, returns early with no local certificate
    // set, so isValid() reports false.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return;
    QFile certificateFile(certificatePath());
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return;
    m_server.setLocalCertificate(QSslCertificate(&certificateFile));
    m_server.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
}
