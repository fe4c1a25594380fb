/*
 * Two listeners hand each accepted socket to the connection guard when the HTTP server takes it.
 * The plain one passes sockets straight through. The TLS one keeps each new socket in m_handshakes
 * until one of four things happens: encryption succeeds, an error occurs before encryption, the
 * peer disconnects, or the time-out fires. Only then does it either queue the socket as a pending
 * connection or abort it. endHandshake is the one way out of m_handshakes, so a socket that
 * several of those signals reach is dealt with once.
 */
#include "server/GuardedTcpServer.h"

#include "server/ConnectionGuard.h"

#include <QSslSocket>
#include <QTimer>

#include <algorithm>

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
    : QTcpServer(parent), m_guard(guard)
{
}

void GuardedSslServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Room is made before the new socket is appended, so the cap can never close the connection
    // that just arrived.
    capHandshakes(socket->peerAddress());
    m_handshakes.append(socket);
    socket->setSslConfiguration(m_configuration);
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { endHandshake(socket, true); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { endHandshake(socket, false); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] {
        if (!socket->isEncrypted())
            endHandshake(socket, false);
    });
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, [this, socket] { endHandshake(socket, false); });
    timeout->start(m_guard.limits().handshakeTimeoutMs);
    socket->startServerEncryption();
}

void GuardedSslServer::capHandshakes(const QHostAddress &address)
{
    QSslSocket *oldestOfAddress = nullptr;
    int ofAddress = 0;
    // ofAddress counts this address's handshakes; because the list is kept oldest first, the first
    // match is that address's oldest.
    for (QSslSocket *socket : std::as_const(m_handshakes)) {
        if (socket->peerAddress() == address && ofAddress++ == 0)
            oldestOfAddress = socket;
    }
    const int most = m_guard.maxHandshakes();
    // Example: maxHandshakes() of 10 gives a per-address cap of 5, so a sixth handshake from one
    // address closes that address's oldest; with 1, max(1, 0) keeps the per-address cap at 1. The
    // overall cap is only checked when the address is under its own.
    if (ofAddress >= std::max(1, most / 2))
        endHandshake(oldestOfAddress, false);
    else if (m_handshakes.size() >= most)
        endHandshake(m_handshakes.first(), false);
}

void GuardedSslServer::endHandshake(QSslSocket *socket, bool encrypted)
{
    // A socket that already ended is no longer in the list, so a later signal for it (disconnected
    // after errorOccurred, say) does nothing.
    if (!m_handshakes.removeOne(socket))
        return;
    if (auto *timeout = socket->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        timeout->deleteLater();
    if (encrypted) {
        // The socket is queued only now, so nextPendingConnection never hands out one still in its
        // handshake.
        addPendingConnection(socket);
        emit newConnection();
        return;
    }
    // The lambdas are cut before abort() so the disconnected signal it may emit does not reach
    // endHandshake again.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

QTcpSocket *GuardedSslServer::nextPendingConnection()
{
    QTcpSocket *socket = QTcpServer::nextPendingConnection();
    m_guard.watch(socket, true);
    return socket;
}

} // namespace velunto::sandbox
