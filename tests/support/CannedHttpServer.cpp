/*
 * Serves canned HTTP replies on loopback, optionally over TLS. accept() hooks each new connection;
 * read() buffers its bytes until the headers and Content-Length body are complete. It then records
 * one Request and either answers or parks the socket if its path is held. answer() picks the reply
 * for the path and writes it whole, drops or ignores the connection, or writes a prefix and keeps
 * the rest for sendHeld(). Disconnected sockets leave m_buffers, and those never answered are
 * counted as abandoned. Certificate runs the openssl tool to make a key and self-signed
 * certificate for the TLS case.
 */
#include "CannedHttpServer.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace {

// The path without its query: "/a?x=1" gives "/a". Replies, holds and counts are keyed this way.
QString pathOf(const QByteArray &target)
{
    return QString::fromUtf8(target).section(u'?', 0, 0);
}

} // namespace

CannedHttpServer::Certificate::Certificate(const QString &altNames)
{
    const QString keyPath = m_folder.filePath(QStringLiteral("key.pem"));
    // -nodes leaves the key unencrypted so it can be read without a passphrase. The certificate
    // lasts two days, enough for a test run.
    QStringList arguments{"req",   "-x509",         "-newkey", "rsa:2048", "-nodes", "-days",          "2",
                          "-subj", "/CN=127.0.0.1", "-keyout", keyPath,    "-out",   certificatePath()};
    if (!altNames.isEmpty())
        arguments << "-addext"
                  << "subjectAltName=" + altNames;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    // A start failure or timeout also lands here; the certificate is never set, so isValid() stays
    // false.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(openssl.readAllStandardError());
        return;
    }
    QFile certificateFile(certificatePath());
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read what openssl wrote");
        return;
    }
    m_server.setLocalCertificate(QSslCertificate(&certificateFile));
    m_server.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
}

// A default-constructed configuration has no local certificate, so the default gives plain HTTP.
CannedHttpServer::CannedHttpServer(const QSslConfiguration &tls) : m_tls(!tls.localCertificate().isNull())
{
    if (m_tls) {
        auto *server = new QSslServer(this);
        server->setSslConfiguration(tls);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &CannedHttpServer::accept);
    // Port 0 lets the system choose a free port; url() reads the one chosen.
    m_server->listen(QHostAddress::LocalHost, 0);
}

CannedHttpServer::~CannedHttpServer()
{
    // The sockets go with the listening server; they must not call back into a half-destroyed object.
    for (QTcpSocket *socket : m_buffers.keys())
        socket->disconnect(this);
    delete m_server;
}

QString CannedHttpServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_server->serverPort())
        .arg(path);
}

void CannedHttpServer::release(const QString &path)
{
    // Removed first, so requests for the path that arrive from now on are answered directly.
    m_held.remove(path);
    // The queue is taken out and rebuilt: entries for other paths go back, while waiters whose
    // socket was already deleted are dropped unanswered.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[socket, waitingPath] : waiting) {
        if (waitingPath != path)
            m_waiting.append({socket, waitingPath});
        else if (socket)
            answer(socket, path);
    }
}

void CannedHttpServer::sendHeld(qsizetype count)
{
    // Only the most recent Held reply's socket is tracked; if it is gone, nothing is sent.
    if (!m_heldSocket)
        return;
    const QByteArray chunk = count < 0 ? m_heldRest : m_heldRest.left(count);
    m_heldRest.remove(0, chunk.size());
    m_heldSocket->write(chunk);
    // The body is complete once the remainder is empty, and only then is the connection closed,
    // matching Connection: close.
    if (m_heldRest.isEmpty())
        m_heldSocket->disconnectFromHost();
}

int CannedHttpServer::requestCount(const QString &path) const
{
    // Counts recorded requests whose target, without its query, equals `path`.
    return int(std::count_if(m_received.cbegin(), m_received.cend(),
                             [&](const Request &request) { return pathOf(request.target) == path; }));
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
            // remove() succeeds only while the socket is still tracked. A Silent or held
            // connection closed by the client lacks "answered" and counts as abandoned; Drop sets
            // "answered" first, so it does not.
            if (m_buffers.remove(socket) && socket->property("answered").isNull())
                ++m_abandoned;
            socket->deleteLater();
        });
        m_buffers.insert(socket, QByteArray());
        // Bytes may already be waiting from before readyRead was connected; reading now keeps them
        // from sitting unread.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void CannedHttpServer::read(QTcpSocket *socket)
{
    // operator[] creates the entry if needed, and the bytes accumulate across readyRead calls.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // After the first request is recorded, more bytes are buffered but never parsed: one request
    // per connection.
    if (headerEnd < 0 || socket->property("received").isValid())
        return;
    Request request;
    const QByteArrayList lines = buffer.left(headerEnd).split('\n');
    // Lines are split on '\n' and trimmed, which also removes the '\r' of CRLF.
    const QByteArrayList requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // Without a Content-Length header the body is taken as empty.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // Waits until the whole body has arrived: with the header end at 100 and a length of 20, 124
    // bytes are needed.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty("received", true);
    m_received << request;

    const QString path = pathOf(request.target);
    if (m_held.contains(path))
        m_waiting.append({socket, path});
    else
        answer(socket, path);
}

void CannedHttpServer::answer(QTcpSocket *socket, const QString &path)
{
    // Unknown paths get a 404 with text/plain "not found".
    const Reply reply = m_replies.value(path, Reply{404, "text/plain", "not found"});
    // A Silent reply sets no "answered" property, so a client that gives up on it is counted as
    // abandoned.
    if (reply.mode == Reply::Mode::Silent)
        return;
    socket->setProperty("answered", true);
    if (reply.mode == Reply::Mode::Drop) {
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Canned\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    // The max-age lets client caches keep the reply; Connection: close matches closing after one
    // answer.
    head += "Cache-Control: max-age=86400\r\nConnection: close\r\n\r\n";
    if (reply.mode == Reply::Mode::Held) {
        // Content-Length already states the full body size, so the client keeps waiting for the
        // rest that sendHeld() sends.
        socket->write(head + reply.body.left(reply.heldBytes));
        // A later Held reply replaces this socket and its remainder.
        m_heldSocket = socket;
        m_heldRest = reply.body.mid(reply.heldBytes);
        return;
    }
    socket->write(head + reply.body);
    socket->disconnectFromHost();
}
