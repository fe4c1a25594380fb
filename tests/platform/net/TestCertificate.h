#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

// A self-signed certificate for 127.0.0.1, made with the openssl tool in a temporary folder: the server's
// TLS configuration and the PEM file a client may trust.
class TestCertificate
{
public:
    TestCertificate();
    bool isValid() const { return !m_server.localCertificate().isNull(); }
    QString error() const { return m_error; }
    QSslConfiguration serverConfiguration() const { return m_server; }
    QString certificatePath() const { return m_folder.filePath("cert.pem"); }

private:
    QTemporaryDir m_folder;
    QSslConfiguration m_server;
    QString m_error;
};
