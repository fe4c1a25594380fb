#include "server/GuardedTcpServer.h"

#include <QTcpSocket>

#include <memory>

namespace velunto::sandbox {

void ConnectionBudget::watch(QTcpSocket *socket)
{
    if (!socket)
        return;
    auto received = std::make_shared<qint64>(0);
    // Connected before the HTTP server's own slot, which reads everything available each time, so each
    // call sees only the bytes that arrived since the last one.
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket, received]() {
        *received += socket->bytesAvailable();
        if (*received > kMaxBytesPerConnection)
            socket->abort();
    });
}

QTcpSocket *GuardedTcpServer::nextPendingConnection()
{
    QTcpSocket *socket = QTcpServer::nextPendingConnection();
    ConnectionBudget::watch(socket);
    return socket;
}

QTcpSocket *GuardedSslServer::nextPendingConnection()
{
    QTcpSocket *socket = QSslServer::nextPendingConnection();
    ConnectionBudget::watch(socket);
    return socket;
}

} // namespace velunto::sandbox
