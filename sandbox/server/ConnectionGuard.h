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
    // From the first byte of a request to the last of its body, however steadily the bytes come.
    int requestTimeoutMs = 30000;
    // Sockets of both listeners together, TLS handshakes in progress included; 0 until sized from the
    // process's limit of open files.
    int maxConnections = 0;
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
// - a connection that neither sends nor receives for idleTimeoutMs is closed, and one whose request is not
//   all in requestTimeoutMs after its first byte is cut, however steadily it trickles;
// - past maxConnections (less what the TLS listener keeps for handshakes), a new connection takes the
//   place of the one that has waited longest for a request to finish arriving; connections whose request
//   is being answered are never taken. Floods of idle or slow connections thus never keep a login out.
class ConnectionGuard
{
public:
    using RefusalObserver = std::function<void(const RefusedRequest &)>;
    static constexpr int kRefusedLingerMs = 2000;
    static constexpr int kMostHandshakes = 256;

    explicit ConnectionGuard(ConnectionLimits limits = {}, RefusalObserver onRefused = {});

    // Call before the HTTP server connects to the socket: the guard's readyRead slot must run first.
    void watch(QTcpSocket *socket, bool secure);
    // The HTTP server has the whole request of socket: its deadline no longer runs, and the connection is
    // not taken for a new one until the answer is out.
    void requestReceived(QTcpSocket *socket);

    const ConnectionLimits &limits() const { return m_limits; }
    // Of maxConnections, what the TLS listener may hold in handshakes; the rest is for watched sockets.
    int maxHandshakes() const;
    qint64 bufferedBytes() const;
    // The most that all connections held unanswered at once since the last call.
    qint64 takePeakBufferedBytes();
    int connectionCount() const;
    // The most connections open at once since the last reset.
    int peakConnections() const { return m_peakConnections; }
    void resetPeakConnections();

private:
    struct Connection;
    struct Ledger;
    void makeRoom(QTcpSocket *newcomer);
    void inspectHeaders(QTcpSocket *socket, Connection &connection);
    void refuseTooLarge(QTcpSocket *socket, Connection &connection);

    ConnectionLimits m_limits;
    RefusalObserver m_onRefused;
    // Shared with every connection's state, which may outlive the guard while the sockets go away.
    std::shared_ptr<Ledger> m_ledger;
    qint64 m_peakBuffered = 0;
    int m_peakConnections = 0;
};

} // namespace velunto::sandbox
