#pragma once

#include <QSslServer>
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

// The TLS listener. Connections still in their handshake count as pending: up to kMaxPendingConnections
// may wait at once, each for the guard's handshake time-out at most, and accepting resumes whenever one of
// them ends, so clients that never finish a handshake (a port scan) cannot keep others out.
class GuardedSslServer : public QSslServer
{
    Q_OBJECT
public:
    static constexpr int kMaxPendingConnections = 512;

    GuardedSslServer(ConnectionGuard &guard, QObject *parent = nullptr);
    QTcpSocket *nextPendingConnection() override;

private:
    ConnectionGuard &m_guard;
};

} // namespace velunto::sandbox
