#include "server/ConnectionGuard.h"

#include "server/ApiReply.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <list>

namespace velunto::sandbox {

struct ConnectionGuard::Connection
{
    // Waiting: for the first byte of a request. Receiving: the request has begun and is not all in yet.
    // Answering: the HTTP server has the request; its answer is not all out yet.
    enum class Stage { Waiting, Receiving, Answering };

    std::shared_ptr<Ledger> ledger; // the guard's
    QTcpSocket *socket = nullptr;
    bool secure = false;
    Stage stage = Stage::Waiting;
    qint64 unanswered = 0; // received since the last reply went out, counted in the total
    bool awaitingHeaders = true;
    bool closeAfterReply = false;
    bool refused = false;
    qint64 declared = 0;    // body length of a refused request
    qint64 drained = 0;     // of it, read and dropped so far
    QByteArray headerBytes; // of the request being received, until its header block ends
    QElapsedTimer lastActivity;
    QElapsedTimer requestStarted; // while receiving
    bool listed = false;
    std::list<Connection *>::iterator place; // in the ledger, while listed

    void release();
};

// What every connection shares with the guard.
struct ConnectionGuard::Ledger
{
    qint64 buffered = 0;
    // Open connections, the one that began waiting for its request earliest first.
    std::list<Connection *> byWait;
    QHash<const QTcpSocket *, Connection *> bySocket;

    void list(Connection *connection)
    {
        connection->place = byWait.insert(byWait.end(), connection);
        connection->listed = true;
        bySocket.insert(connection->socket, connection);
    }
    // Its request answered, the connection waits afresh: it goes to the back.
    void waitAgain(Connection *connection)
    {
        if (connection->listed)
            byWait.splice(byWait.end(), byWait, connection->place);
    }
    void forget(Connection *connection)
    {
        if (!connection->listed)
            return;
        byWait.erase(connection->place);
        bySocket.remove(connection->socket);
        connection->listed = false;
    }
};

void ConnectionGuard::Connection::release()
{
    ledger->buffered -= unanswered;
    unanswered = 0;
}

namespace {

// The value of one header in a header block (the request line first), without splitting the block.
QByteArray headerValue(const QByteArray &headers, QByteArrayView name)
{
    qsizetype lineStart = headers.indexOf('\n');
    while (lineStart >= 0) {
        ++lineStart;
        qsizetype lineEnd = headers.indexOf('\n', lineStart);
        const QByteArrayView line =
            QByteArrayView(headers).sliced(lineStart, (lineEnd < 0 ? headers.size() : lineEnd) - lineStart);
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.sliced(colon + 1).trimmed().toByteArray();
        lineStart = lineEnd;
    }
    return QByteArray();
}

} // namespace

ConnectionGuard::ConnectionGuard(ConnectionLimits limits, RefusalObserver onRefused)
    : m_limits(limits), m_onRefused(std::move(onRefused)), m_ledger(std::make_shared<Ledger>())
{
}

int ConnectionGuard::maxHandshakes() const
{
    return m_limits.maxConnections > 0 ? std::min(kMostHandshakes, m_limits.maxConnections / 4)
                                       : kMostHandshakes;
}

void ConnectionGuard::watch(QTcpSocket *socket, bool secure)
{
    if (!socket)
        return;
    makeRoom(socket);
    auto connection = std::make_shared<Connection>();
    connection->ledger = m_ledger;
    connection->socket = socket;
    connection->secure = secure;
    m_ledger->list(connection.get());
    m_peakConnections = std::max(m_peakConnections, connectionCount());
    // Activity only notes the time; the timer, when it fires, closes the connection or waits out the rest
    // (of the quiet allowed, or of the time the request in progress has left).
    connection->lastActivity.start();
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    const int idleMs = m_limits.idleTimeoutMs;
    const int requestMs = m_limits.requestTimeoutMs;
    QObject::connect(timer, &QTimer::timeout, socket, [socket, connection, timer, idleMs, requestMs]() {
        const bool receiving = connection->stage == Connection::Stage::Receiving;
        if (receiving && connection->requestStarted.elapsed() >= requestMs) {
            connection->release();
            socket->abort();
            return;
        }
        const qint64 quietMs = connection->lastActivity.elapsed();
        if (quietMs >= idleMs) {
            socket->disconnectFromHost();
            return;
        }
        qint64 waitMs = idleMs - quietMs;
        if (receiving)
            waitMs = std::min(waitMs, requestMs - connection->requestStarted.elapsed());
        timer->start(int(std::max<qint64>(waitMs, 1)));
    });
    timer->start(idleMs);
    // The HTTP server's own slot reads everything available each time, so each call here sees only the
    // bytes that arrived since the last one.
    QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, connection, timer, requestMs]() {
        connection->lastActivity.start();
        if (connection->stage == Connection::Stage::Waiting) {
            connection->stage = Connection::Stage::Receiving;
            connection->requestStarted.start();
            if (timer->remainingTime() > requestMs)
                timer->start(requestMs);
        }
        if (connection->refused) {
            // Drained, never kept; once the declared body is in, nothing more is expected.
            connection->drained += socket->readAll().size();
            if (connection->drained >= connection->declared)
                socket->disconnectFromHost();
            return;
        }
        const qint64 arrived = socket->bytesAvailable();
        connection->unanswered += arrived;
        m_ledger->buffered += arrived;
        m_peakBuffered = std::max(m_peakBuffered, m_ledger->buffered);
        if (connection->unanswered > m_limits.maxBodyBytes + m_limits.maxHeaderBytes ||
            m_ledger->buffered > m_limits.maxBufferedBytes) {
            connection->release();
            socket->abort();
            return;
        }
        if (connection->awaitingHeaders)
            inspectHeaders(socket, *connection);
    });
    // A reply going out ends the request: its bytes are no longer buffered, the next request's headers
    // are read afresh, and the connection closes when the client asked for it.
    QObject::connect(socket, &QIODevice::bytesWritten, socket, [socket, connection]() {
        connection->lastActivity.start();
        if (connection->refused)
            return;
        connection->release();
        connection->awaitingHeaders = true;
        if (socket->bytesToWrite() > 0)
            return;
        if (connection->stage == Connection::Stage::Answering) {
            connection->stage = Connection::Stage::Waiting;
            connection->ledger->waitAgain(connection.get());
        }
        if (connection->closeAfterReply)
            socket->disconnectFromHost();
    });
    // A TLS peer that ends its session (close_notify) sends nothing more, yet its socket stays open until
    // its TCP connection goes too, which a client may put off for a long while.
    if (secure) {
        QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                         [socket](QAbstractSocket::SocketError error) {
                             if (error == QAbstractSocket::RemoteHostClosedError)
                                 socket->disconnectFromHost();
                         });
    }
    QObject::connect(socket, &QAbstractSocket::disconnected, socket,
                     [connection]() { connection->ledger->forget(connection.get()); });
    QObject::connect(socket, &QObject::destroyed, [connection]() {
        connection->release();
        connection->ledger->forget(connection.get());
    });
}

void ConnectionGuard::requestReceived(QTcpSocket *socket)
{
    Connection *connection = m_ledger->bySocket.value(socket);
    if (!connection)
        return;
    connection->stage = Connection::Stage::Answering;
    connection->requestStarted.invalidate();
}

// At the cap, the connection that has waited longest for its request to finish arriving makes way: an idle
// one, or one trickling its request. When every one is being answered, the newcomer is turned away.
void ConnectionGuard::makeRoom(QTcpSocket *newcomer)
{
    if (m_limits.maxConnections <= 0)
        return;
    const int room = std::max(1, m_limits.maxConnections - maxHandshakes());
    while (connectionCount() >= room) {
        const auto oldest =
            std::find_if(m_ledger->byWait.begin(), m_ledger->byWait.end(),
                         [](Connection *open) { return open->stage != Connection::Stage::Answering; });
        if (oldest == m_ledger->byWait.end()) {
            // After the HTTP server has taken it, so that it also lets go of it.
            QTimer::singleShot(0, newcomer, [newcomer] { newcomer->abort(); });
            return;
        }
        Connection *taken = *oldest;
        m_ledger->forget(taken);
        taken->release();
        taken->socket->abort();
    }
}

qint64 ConnectionGuard::bufferedBytes() const
{
    return m_ledger->buffered;
}

qint64 ConnectionGuard::takePeakBufferedBytes()
{
    const qint64 peak = m_peakBuffered;
    m_peakBuffered = m_ledger->buffered;
    return peak;
}

int ConnectionGuard::connectionCount() const
{
    return int(m_ledger->byWait.size());
}

void ConnectionGuard::resetPeakConnections()
{
    m_peakConnections = connectionCount();
}

// Reads the header block of the request being received without taking its bytes from the socket.
void ConnectionGuard::inspectHeaders(QTcpSocket *socket, Connection &connection)
{
    // The block may arrive in several pieces.
    connection.headerBytes += socket->peek(m_limits.maxHeaderBytes);
    const qsizetype end = connection.headerBytes.indexOf("\r\n\r\n");
    if (end < 0 || end > m_limits.maxHeaderBytes) {
        if (connection.headerBytes.size() >= m_limits.maxHeaderBytes) {
            connection.release();
            socket->abort();
        }
        return;
    }
    const QByteArray headers = connection.headerBytes.left(end);
    const qint64 bodyArrived = connection.headerBytes.size() - (end + 4);
    connection.awaitingHeaders = false;
    connection.headerBytes.clear();
    const QByteArray requestLine = headers.left(headers.indexOf('\r'));
    const QByteArray keepAlive = headerValue(headers, "connection").toLower();
    connection.closeAfterReply =
        keepAlive == "close" || (requestLine.endsWith("HTTP/1.0") && keepAlive != "keep-alive");
    bool ok = false;
    const qint64 declared = headerValue(headers, "content-length").toLongLong(&ok);
    if (!ok || declared <= m_limits.maxBodyBytes)
        return;
    connection.declared = declared;
    connection.drained = bodyArrived;
    refuseTooLarge(socket, connection);
    if (m_onRefused) {
        const QList<QByteArray> parts = requestLine.split(' ');
        m_onRefused(RefusedRequest{parts.value(0), parts.value(1), connection.secure, declared});
    }
}

// Answers 413 and then drops whatever the client still sends, so that the HTTP server never buffers the
// body. The connection stays open a moment (kRefusedLingerMs at most): closed with bytes still arriving,
// it would be reset, and the client could lose the answer while it is still sending.
void ConnectionGuard::refuseTooLarge(QTcpSocket *socket, Connection &connection)
{
    connection.refused = true;
    connection.release();
    socket->readAll();
    const ApiReply reply = ApiReply::refusal(QStringLiteral("请求内容过大"));
    socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: " + reply.contentType +
                  "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                  "\r\nConnection: close\r\n\r\n" + reply.body);
    QTimer::singleShot(qMin(kRefusedLingerMs, m_limits.idleTimeoutMs), socket,
                       [socket] { socket->disconnectFromHost(); });
}

} // namespace velunto::sandbox
