#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

class QTcpSocket;

namespace velunto::sandbox {

// What the listeners allow each connection and all of them together.
struct ConnectionLimits
{
    qint64 maxBodyBytes = 8LL * 1024 * 1024;
    qint64 maxHeaderBytes = 64 * 1024;
    // Bytes received and not yet answered, over every connection.
    qint64 maxBufferedBytes = 128LL * 1024 * 1024;
    int idleTimeoutMs = 60000;
    int handshakeTimeoutMs = 10000;
};

// A request answered 413 from its header block, before its body was read.
struct RefusedRequest
{
    QByteArray method;
    QByteArray target; // path and query as sent
    bool secure = false;
    qint64 declaredBodyBytes = 0;
};

// Watches every accepted socket of both listeners, below the HTTP server:
// - a request that declares a body above maxBodyBytes is answered 413 and the connection closed, its body
//   read and dropped, never kept; a header block above maxHeaderBytes cuts the connection;
// - a connection whose unanswered bytes pass maxBodyBytes + maxHeaderBytes (a body without a declared
//   length), or that brings what all connections hold unanswered above maxBufferedBytes, is cut;
// - "Connection: close" and HTTP/1.0 without keep-alive close the connection once the reply is out;
// - a connection that neither sends nor receives for idleTimeoutMs is closed.
class ConnectionGuard
{
public:
    using RefusalObserver = std::function<void(const RefusedRequest &)>;
    static constexpr int kRefusedLingerMs = 2000;

    explicit ConnectionGuard(ConnectionLimits limits = {}, RefusalObserver onRefused = {});

    // Call before the HTTP server connects to the socket: the guard's readyRead slot must run first.
    void watch(QTcpSocket *socket, bool secure);

    const ConnectionLimits &limits() const { return m_limits; }
    qint64 bufferedBytes() const { return *m_buffered; }
    // The most that all connections held unanswered at once since the last call.
    qint64 takePeakBufferedBytes();

private:
    struct Connection;
    void inspectHeaders(QTcpSocket *socket, Connection &connection);
    void refuseTooLarge(QTcpSocket *socket, Connection &connection);

    ConnectionLimits m_limits;
    RefusalObserver m_onRefused;
    // Shared with every connection's state, which may outlive the guard while the sockets go away.
    std::shared_ptr<qint64> m_buffered = std::make_shared<qint64>(0);
    qint64 m_peakBuffered = 0;
};

} // namespace velunto::sandbox
