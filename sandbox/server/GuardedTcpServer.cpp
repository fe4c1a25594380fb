#include "server/GuardedTcpServer.h"

#include "server/ConnectionGuard.h"

namespace velunto::sandbox {

GuardedTcpServer::GuardedTcpServer(ConnectionGuard &guard, QObject *parent)
    : QTcpServer(parent), m_guard(guard)
{
}

QTcpSocket *GuardedTcpServer::nextPendingConnection()
{
    QTcpSocket *socket = QTcpServer::nextPendingConnection();
    m_guard.watch(socket, false);
    return socket;
}

GuardedSslServer::GuardedSslServer(ConnectionGuard &guard, QObject *parent)
    : QSslServer(parent), m_guard(guard)
{
    setMaxPendingConnections(kMaxPendingConnections);
    setHandshakeTimeout(guard.limits().handshakeTimeoutMs);
    // The server pauses accepting while its pending connections are at the limit, and resumes only when
    // one is taken: a handshake that fails or times out must resume it too, or it stays paused for good.
    connect(this, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket *socket) {
        connect(socket, &QAbstractSocket::disconnected, this, &QTcpServer::resumeAccepting);
        connect(socket, &QObject::destroyed, this, &QTcpServer::resumeAccepting);
    });
}

QTcpSocket *GuardedSslServer::nextPendingConnection()
{
    QTcpSocket *socket = QSslServer::nextPendingConnection();
    m_guard.watch(socket, true);
    return socket;
}

} // namespace velunto::sandbox
