#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

// A certificate for 127.0.0.1 signed by itself, made with the openssl tool in a temporary folder: the
// server side of it, and the PEM file that a client may choose to trust.
class SelfSignedCertificate
{
public:
    SelfSignedCertificate();
    bool isValid() const { return !m_server.localCertificate().isNull(); }
    QSslConfiguration serverConfiguration() const { return m_server; }
    QString certificatePath() const { return m_folder.filePath(QStringLiteral("cert.pem")); }

private:
    QTemporaryDir m_folder;
    QSslConfiguration m_server;
};
