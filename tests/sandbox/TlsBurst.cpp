/*
 * Drives many TLS connections to the sandbox's https port, kept in three vectors indexed by
 * connection slot: the socket, the bytes it received, and whether a request was written to it.
 * open() connects in batches and waits for each batch's handshakes before starting the next.
 * send() writes raw HTTP requests to chosen slots. waitForAnswers() waits for the server to close
 * every written connection and then drains what is left. answer() and describe() read a slot's
 * collected bytes. formPost() builds requests with Connection: close, and that close is what
 * waitForAnswers() waits for.
 */
#include "sandbox/TlsBurst.h"

#include "support/EventWait.h"
#include "support/SandboxProcess.h"

#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include <algorithm>

namespace velunto::testing {

namespace {

// The server ends a handshake of its own once the client has its part, so the server may still be finishing
// one batch when the next arrives: two batches stay below its cap on handshakes in progress from one address
// (128), which closes the oldest of them.
constexpr int kBurstHandshakeBatch = 50;

} // namespace

// Keeps a reference, so the sandbox must outlive this object.
TlsBurst::TlsBurst(const SandboxProcess &sandbox) : m_sandbox(sandbox) {}

// Defined here, where QSslSocket is a complete type, because the header only forward-declares it
// for the unique_ptr vector.
TlsBurst::~TlsBurst() = default;

bool TlsBurst::open(int count)
{
    const QUrl secure(m_sandbox.secureApiBase());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(m_sandbox.caFile());
    // Each round adds at most kBurstHandshakeBatch sockets and waits for them before the next
    // round. For example, count 120 opens 50, 50 and then 20. Calling again with a larger count
    // adds only the missing sockets.
    while (int(m_sockets.size()) < count) {
        const size_t batchStart = m_sockets.size();
        const int batch = std::min(kBurstHandshakeBatch, count - int(batchStart));
        for (int index = 0; index < batch; ++index) {
            auto socket = std::make_unique<QSslSocket>();
            socket->setSslConfiguration(tls);
            // The slot is the index this socket takes after the push_back below. readyRead cannot
            // fire before the event loop runs, so by then m_received already has its entry.
            const size_t slot = m_sockets.size();
            QObject::connect(socket.get(), &QSslSocket::readyRead, socket.get(),
                             [this, slot] { m_received[slot] += m_sockets[slot]->readAll(); });
            socket->connectToHostEncrypted(secure.host(), quint16(secure.port()));
            m_sockets.push_back(std::move(socket));
            m_received.emplace_back();
            m_written.push_back(false);
        }
        // Only the current batch is checked, and each batch gets 30 s. On timeout the sockets
        // opened so far stay in place.
        const bool ready = waitFor(
            [&] {
                return std::all_of(m_sockets.begin() + qsizetype(batchStart), m_sockets.end(),
                                   [](const auto &socket) { return socket->isEncrypted(); });
            },
            30000);
        if (!ready)
            return false;
    }
    return true;
}

void TlsBurst::send(int first, const QList<QByteArray> &requests)
{
    for (qsizetype index = 0; index < requests.size(); ++index) {
        // The writes are only buffered here; the bytes leave when the event loop runs, which is
        // what allWritten() reports. The range first .. first + size - 1 must already be open.
        m_sockets.at(size_t(first + index))->write(requests.at(index));
        m_written[size_t(first + index)] = true;
    }
}

bool TlsBurst::allWritten() const
{
    return std::all_of(m_sockets.begin(), m_sockets.end(), [](const auto &socket) {
        // Both buffers are checked: the plaintext still waiting to be encrypted and the ciphertext
        // still waiting for the socket.
        return socket->bytesToWrite() == 0 && socket->encryptedBytesToWrite() == 0;
    });
}

bool TlsBurst::waitForAnswers()
{
    const bool closed = waitFor(
        [&] {
            for (size_t index = 0; index < m_sockets.size(); ++index) {
                // Connections never written to are ignored; a written one counts as answered only
                // once it is fully unconnected.
                if (m_written[index] && m_sockets[index]->state() != QAbstractSocket::UnconnectedState)
                    return false;
            }
            return true;
        },
        60000);
    for (size_t index = 0; index < m_sockets.size(); ++index)
        m_received[index] += m_sockets[index]->readAll();
    return closed;
}

QJsonObject TlsBurst::answer(int index) const
{
    const QByteArray &received = m_received.at(size_t(index));
    const qsizetype bodyStart = received.indexOf("\r\n\r\n");
    // Everything after the first blank line is parsed as JSON. A missing header end or a body that
    // is not JSON yields an empty object.
    return bodyStart < 0 ? QJsonObject() : QJsonDocument::fromJson(received.mid(bodyStart + 4)).object();
}

QByteArray TlsBurst::describe(int index) const
{
    const QSslSocket &socket = *m_sockets.at(size_t(index));
    // At most the first 400 received bytes are shown, to keep failure messages short.
    return "received " + m_received.at(size_t(index)).left(400) +
           "; socket error: " + socket.errorString().toUtf8() + "; written " +
           QByteArray(m_written.at(size_t(index)) ? "yes" : "no");
}

QByteArray TlsBurst::formPost(const QString &path, const QByteArray &body) const
{
    const QUrl secure(m_sandbox.secureApiBase());
    // Content-Length is the body's byte count. Host uses the authority, host and port, of the
    // secure base address.
    return "POST " + path.toUtf8() + " HTTP/1.1\r\nHost: " + secure.authority().toUtf8() +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace velunto::testing
