/*
 * Keeps the sandbox TLS files in the data directory, running openssl to create them when any is
 * absent, then parses the server certificate and EC key. load sets m_caFile before calling
 * generate, which writes to that path, so generate only works through load. Each failure leaves
 * its reason in m_error.
 */
#include "server/TlsMaterial.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace velunto::sandbox {

namespace {

const QString kExtensions = QStringLiteral("basicConstraints=critical,CA:FALSE\n"
                                           "keyUsage=critical,digitalSignature,keyEncipherment\n"
                                           "extendedKeyUsage=serverAuth\n"
                                           "subjectAltName=IP:127.0.0.1,DNS:localhost\n");

QByteArray readPemFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives empty data, which load then reports as an unreadable certificate or
    // key.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool TlsMaterial::load(const QString &dataDir)
{
    const QDir dir(dataDir);
    m_caFile = dir.filePath(QStringLiteral("ca.pem"));
    const QString certFile = dir.filePath(QStringLiteral("server.pem"));
    const QString keyFile = dir.filePath(QStringLiteral("server.key"));
    // A single missing file regenerates all of them, so the CA, the server key and the certificate
    // come from the same run.
    if (!(QFile::exists(m_caFile) && QFile::exists(certFile) && QFile::exists(keyFile)) && !generate(dataDir))
        return false;
    const QList<QSslCertificate> chain = QSslCertificate::fromData(readPemFile(certFile), QSsl::Pem);
    m_key = QSslKey(readPemFile(keyFile), QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || m_key.isNull()) {
        m_error = QStringLiteral("cannot read the server certificate or key in ") + dataDir;
        return false;
    }
    m_certificate = chain.first();
    return true;
}

bool TlsMaterial::generate(const QString &dataDir)
{
    const QDir dir(dataDir);
    const QString caKey = dir.filePath(QStringLiteral("ca.key"));
    const QString serverKey = dir.filePath(QStringLiteral("server.key"));
    const QString request = dir.filePath(QStringLiteral("server.csr"));
    const QString extensions = dir.filePath(QStringLiteral("server.ext"));
    QFile extensionFile(extensions);
    if (!extensionFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("cannot write ") + extensions;
        return false;
    }
    extensionFile.write(kExtensions.toLatin1());
    extensionFile.close();

    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The && chain stops at the first failing run. First comes a self-signed CA valid for 3650
    // days, then a new server key with a signing request. Last, the CA signs that request for 825
    // days with the extension file.
    const bool made =
        runOpenssl(QStringList{"req", "-x509"} + ecKey +
                   QStringList{"-keyout", caKey, "-out", m_caFile, "-days", "3650", "-subj",
                               "/O=Velunto Sandbox/CN=Velunto Sandbox CA", "-addext",
                               "basicConstraints=critical,CA:TRUE", "-addext",
                               "keyUsage=critical,keyCertSign,cRLSign"}) &&
        runOpenssl(
            QStringList{"req"} + ecKey +
            QStringList{"-keyout", serverKey, "-out", request, "-subj", "/O=Velunto Sandbox/CN=localhost"}) &&
        runOpenssl(QStringList{"x509", "-req", "-in", request, "-CA", m_caFile, "-CAkey", caKey,
                               "-CAcreateserial", "-out", dir.filePath(QStringLiteral("server.pem")), "-days",
                               "825", "-sha256", "-extfile", extensions});
    // Runs whatever the outcome, so the request and extension files never stay behind.
    QFile::remove(request);
    QFile::remove(extensions);
    // Makes both private keys readable and writable only by their owner.
    for (const QString &key : {caKey, serverKey})
        QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return made;
}

bool TlsMaterial::runOpenssl(const QStringList &arguments)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    // A process that cannot start, runs past 30 seconds, crashes or exits non-zero counts as
    // failure. The message names the subcommand and adds openssl's error output.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1 failed: %2")
                      .arg(arguments.first(), QString::fromLocal8Bit(openssl.readAllStandardError()));
        return false;
    }
    return true;
}

} // namespace velunto::sandbox
