/*
 * Serves canned HTTP replies on a localhost port the system picks, over plain TCP, or TLS when the
 * configuration carries a certificate. Each accepted socket gets a buffer; once a request head is
 * complete, its path without the query is counted and answered at once, or parked while the path
 * is held until release answers it. Every answer closes the connection, and a socket that
 * disconnects before it was answered counts as abandoned.
 */
#include "CannedHttpServer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

CannedHttpServer::CannedHttpServer(const QSslConfiguration &tls)
{
    if (tls.localCertificate().isNull()) {
        m_server = new QTcpServer(this);
        m_scheme = "http";
    } else {
        auto *server = new QSslServer(this);
        server->setSslConfiguration(tls);
        m_server = server;
        m_scheme = "https";
    }
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &CannedHttpServer::accept);
    // Port 0 lets the system choose a free port, which url reads back.
    m_server->listen(QHostAddress::LocalHost, 0);
}

CannedHttpServer::~CannedHttpServer()
{
    // The sockets' signals are cut first, so deleting the server never runs the disconnected
    // handler against this half-destroyed object.
    for (QTcpSocket *socket : m_buffers.keys())
        socket->disconnect(this);
    delete m_server;
}

QUrl CannedHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(QString::fromLatin1(m_scheme))
                    .arg(m_server->serverPort())
                    .arg(path));
}

void CannedHttpServer::setReply(const QString &path, const QByteArray &contentType, const QByteArray &body)
{
    // A second reply for the same path replaces the first.
    m_replies.insert(path, Reply{contentType, body});
}

void CannedHttpServer::release(const QString &path)
{
    m_held.remove(path);
    // The waiting list is taken whole; entries for other paths go back on it, and a socket already
    // deleted is dropped.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[socket, waitingPath] : waiting) {
        if (waitingPath != path)
            m_waiting.append({socket, waitingPath});
        else if (socket)
            answer(socket, path);
    }
}

QByteArray CannedHttpServer::png(const QColor &color, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void CannedHttpServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // remove succeeds only once per socket, and a socket never marked answered counts as
            // abandoned.
            if (m_buffers.remove(socket) && socket->property("answered").isNull())
                ++m_abandoned;
            socket->deleteLater();
        });
        m_buffers.insert(socket, QByteArray());
        // Data may have arrived before readyRead was connected.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void CannedHttpServer::read(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Waits for the blank line ending the head; once a path is set, later bytes of the same
    // request are ignored.
    if (!buffer.contains("\r\n\r\n") || socket->property("path").isValid())
        return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    // The query is cut off, so "GET /red.png?x=1 HTTP/1.1" is counted and answered as /red.png.
    const QString path = QString::fromUtf8(requestLine.value(1)).section(u'?', 0, 0);
    socket->setProperty("path", path);
    ++m_requestCounts[path];
    if (m_held.contains(path))
        m_waiting.append({socket, path});
    else
        answer(socket, path);
}

void CannedHttpServer::answer(QTcpSocket *socket, const QString &path)
{
    const auto found = m_replies.constFind(path);
    const bool known = found != m_replies.constEnd();
    // An unknown path gets a 404 with a short plain-text body.
    const QByteArray body = known ? found->body : QByteArray("not here");
    QByteArray head = known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
    head += "Content-Type: " + (known ? found->contentType : QByteArray("text/plain")) + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Cache-Control: max-age=86400\r\nConnection: close\r\n\r\n";
    // Marked before writing, so the disconnect that follows is not counted as abandoned.
    socket->setProperty("answered", true);
    socket->write(head + body);
    socket->disconnectFromHost();
}
