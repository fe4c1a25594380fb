#include "server/ConnectionGuard.h"

#include "server/ApiReply.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace velunto::sandbox {

struct ConnectionGuard::Connection
{
    std::shared_ptr<qint64> buffered; // the guard's total
    bool secure = false;
    qint64 unanswered = 0; // received since the last reply went out, counted in the total
    bool awaitingHeaders = true;
    bool closeAfterReply = false;
    bool refused = false;
    qint64 declared = 0;    // body length of a refused request
    qint64 drained = 0;     // of it, read and dropped so far
    QByteArray headerBytes; // of the request being received, until its header block ends
    QElapsedTimer lastActivity;

    void release()
    {
        *buffered -= unanswered;
        unanswered = 0;
    }
};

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
    : m_limits(limits), m_onRefused(std::move(onRefused))
{
}

void ConnectionGuard::watch(QTcpSocket *socket, bool secure)
{
    if (!socket)
        return;
    auto connection = std::make_shared<Connection>();
    connection->buffered = m_buffered;
    connection->secure = secure;
    // Activity only notes the time; the timer, when it fires, closes the connection or waits out the rest.
    connection->lastActivity.start();
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    const int idleMs = m_limits.idleTimeoutMs;
    QObject::connect(idle, &QTimer::timeout, socket, [socket, connection, idle, idleMs]() {
        const qint64 quietMs = connection->lastActivity.elapsed();
        if (quietMs >= idleMs)
            socket->disconnectFromHost();
        else
            idle->start(int(idleMs - quietMs));
    });
    idle->start(idleMs);
    // The HTTP server's own slot reads everything available each time, so each call here sees only the
    // bytes that arrived since the last one.
    QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, connection]() {
        connection->lastActivity.start();
        if (connection->refused) {
            // Drained, never kept; once the declared body is in, nothing more is expected.
            connection->drained += socket->readAll().size();
            if (connection->drained >= connection->declared)
                socket->disconnectFromHost();
            return;
        }
        const qint64 arrived = socket->bytesAvailable();
        connection->unanswered += arrived;
        *m_buffered += arrived;
        m_peakBuffered = std::max(m_peakBuffered, *m_buffered);
        if (connection->unanswered > m_limits.maxBodyBytes + m_limits.maxHeaderBytes ||
            *m_buffered > m_limits.maxBufferedBytes) {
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
        if (connection->closeAfterReply && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    });
    QObject::connect(socket, &QObject::destroyed, [connection]() { connection->release(); });
}

qint64 ConnectionGuard::takePeakBufferedBytes()
{
    const qint64 peak = m_peakBuffered;
    m_peakBuffered = *m_buffered;
    return peak;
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
