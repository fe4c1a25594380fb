#pragma once

#include <QSslServer>
#include <QTcpServer>

namespace velunto::sandbox {

// Cuts a connection that sends more than kMaxBytesPerConnection, so that a client cannot make the
// server buffer an unbounded request body. Applied to every accepted socket of both listeners.
class ConnectionBudget
{
public:
    static constexpr qint64 kMaxBytesPerConnection = 64LL * 1024 * 1024;
    static void watch(QTcpSocket *socket);
};

class GuardedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;
    QTcpSocket *nextPendingConnection() override;
};

class GuardedSslServer : public QSslServer
{
    Q_OBJECT
public:
    using QSslServer::QSslServer;
    QTcpSocket *nextPendingConnection() override;
};

} // namespace velunto::sandbox
