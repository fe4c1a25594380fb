#pragma once

#include <QList>
#include <QSslConfiguration>
#include <QTcpServer>

namespace velunto::sandbox {

class ConnectionGuard;

// The plain listener: every accepted socket is watched by the guard.
class GuardedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    GuardedTcpServer(ConnectionGuard &guard, QObject *parent = nullptr);
    QTcpSocket *nextPendingConnection() override;

private:
    ConnectionGuard &m_guard;
};

// The TLS listener: it runs each connection's handshake itself and hands out only encrypted ones. The
// handshakes in progress are capped, at the guard's maxHandshakes() in all and half of that from one peer
// address: a connection past either cap closes the oldest handshake (of that address, or of all). A
// client that never finishes its handshake (a port scan) holds the oldest, while a real one finishes
// within moments, so stalled handshakes, however many, never keep a login waiting. Each also ends at the
// guard's handshake time-out.
class GuardedSslServer : public QTcpServer
{
    Q_OBJECT
public:
    GuardedSslServer(ConnectionGuard &guard, QObject *parent = nullptr);
    void setSslConfiguration(const QSslConfiguration &configuration) { m_configuration = configuration; }
    QTcpSocket *nextPendingConnection() override;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void capHandshakes(const QHostAddress &address);
    void endHandshake(QSslSocket *socket, bool encrypted);

    ConnectionGuard &m_guard;
    QSslConfiguration m_configuration;
    // Oldest first.
    QList<QSslSocket *> m_handshakes;
};

} // namespace velunto::sandbox
