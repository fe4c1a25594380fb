/*
 * Serves canned HTTP replies on a loopback port the system chooses, over TLS when the
 * configuration holds a local certificate. accept wires each new socket to read. read collects
 * bytes per socket in m_buffers until the headers and the Content-Length body are complete,
 * records the Request and hands the reply for its path to answer. A held reply keeps its socket
 * and unsent rest in m_heldSocket and m_heldRest for sendHeld; the QPointer turns null once that
 * socket is deleted.
 */
#include "LoopbackHttpServer.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

// Only the certificate decides TLS; a default QSslConfiguration has a null one and gives plain
// HTTP.
LoopbackHttpServer::LoopbackHttpServer(const QSslConfiguration &tls) : m_tls(!tls.localCertificate().isNull())
{
    if (m_tls) {
        auto *server = new QSslServer(this);
        server->setSslConfiguration(tls);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    // One signal for both server kinds.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::accept);
    // Port 0 lets the system pick; url() reads the chosen port back.
    m_server->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

QString LoopbackHttpServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_tls ? "https" : "http")
        .arg(m_server->serverPort())
        .arg(path);
}

void LoopbackHttpServer::accept()
{
    // Takes every pending socket, since one signal can stand for several connections.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Drops a half-read buffer when its socket goes, so m_buffers keeps no dead keys.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        // Bytes that arrived before readyRead was connected would otherwise wait for a signal that
        // may never come.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void LoopbackHttpServer::read(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    // Lines split on '\n' keep their '\r' until trimmed(). A line without a colon, or starting
    // with one, is ignored.
    const QByteArrayList lines = buffer.left(headerEnd).split('\n');
    const QByteArrayList requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // A missing Content-Length means no body; e.g. headers ending at 100 with length 5 need 109
    // bytes before the request is complete.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    // Removed once complete, so a later read on this socket starts from an empty buffer.
    m_buffers.remove(socket);
    m_received << request;

    // The query is ignored when picking the reply, and unknown paths get a 404.
    const QString path = QString::fromLatin1(request.target.split('?').first());
    answer(socket, m_replies.value(path, Reply{404, "text/plain", "not found"}));
}

void LoopbackHttpServer::answer(QTcpSocket *socket, const Reply &reply)
{
    if (reply.mode == Reply::Mode::Drop) {
        socket->abort();
        return;
    }
    if (reply.mode == Reply::Mode::Silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Canned\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    // Connection: close plus a Content-Length lets the client find the body's end before the
    // socket closes.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (reply.mode == Reply::Mode::Held) {
        // A heldBytes beyond the body sends all of it and leaves m_heldRest empty. A later held
        // reply replaces the socket kept here.
        socket->write(head + reply.body.left(reply.heldBytes));
        m_heldSocket = socket;
        m_heldRest = reply.body.mid(reply.heldBytes);
        return;
    }
    socket->write(head + reply.body);
    socket->disconnectFromHost();
}

void LoopbackHttpServer::sendHeld(qsizetype count)
{
    if (!m_heldSocket)
        return;
    // count < 0 sends everything left, and the socket closes once nothing remains; e.g. a 10-byte
    // rest sent as 4 then 6 closes after the second call.
    const QByteArray chunk = count < 0 ? m_heldRest : m_heldRest.left(count);
    m_heldRest.remove(0, chunk.size());
    m_heldSocket->write(chunk);
    if (m_heldRest.isEmpty())
        m_heldSocket->disconnectFromHost();
}
