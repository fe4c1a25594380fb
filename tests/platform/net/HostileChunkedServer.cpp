/*
 * Runs a loopback TCP listener on a worker thread that reads each request up to its blank line and
 * answers with a chunked body of 64 KiB chunks, until the configured length is covered or, with a
 * length of 0, until a write fails. The constructor binds to a port the system chooses, reads it
 * back into m_port and then starts the thread. The destructor sets m_stop, which every poll loop
 * checks between polls, and joins before closing the listener. m_written and m_closedEarly are
 * atomics, so the test thread can read them while the worker updates them.
 */
#include "HostileChunkedServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hostile_chunked_server {

// Poll timeout in milliseconds: it bounds how long any loop goes without seeing the stop flag.
constexpr int kPollMs = 20;
// The chunk-size line carries this value in hex, "10000".
constexpr qint64 kChunkBytes = 64 * 1024;

// Waits until `fd` is ready for `events`; false when the server stops first.
bool waitFor(int fd, short events, const std::atomic<bool> &stop)
{
    while (!stop.load()) {
        pollfd entry{fd, events, 0};
        // A timeout returns 0 and loops back to the stop check. POLLERR and POLLHUP also count as
        // ready, so the following send or recv reports the failure.
        const int ready = ::poll(&entry, 1, kPollMs);
        if (ready > 0)
            return true;
        // EINTR retries; any other poll error ends the wait as if the server had stopped.
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

// Writes all of `bytes`; false once the peer is gone (or the server stops).
bool writeAll(int fd, const QByteArray &bytes, const std::atomic<bool> &stop)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (!waitFor(fd, POLLOUT, stop))
            return false;
        // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE, so the failure comes
        // back as an error code.
        const ssize_t sent = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        // EINTR and EAGAIN retry after the next poll, and a short send advances done so that only
        // the rest is sent again.
        if (sent < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (sent > 0)
            done += sent;
    }
    return true;
}

} // namespace hostile_chunked_server

using namespace hostile_chunked_server;

HostileChunkedServer::HostileChunkedServer(qint64 bodyBytes, const QByteArray &contentType)
    : m_bodyBytes(bodyBytes), m_contentType(contentType)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port was zeroed, so bind takes a free port and getsockname reads it back; if any step
    // fails, m_port stays 0.
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
        ::listen(m_listener, 16) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

HostileChunkedServer::~HostileChunkedServer()
{
    // Set before join: without it, an endless body would keep serve() writing and join would never
    // return.
    m_stop.store(true);
    m_thread.join();
    ::close(m_listener);
}

QString HostileChunkedServer::url(const char *path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
}

void HostileChunkedServer::run()
{
    // One connection at a time: each is served until its client is gone.
    while (waitFor(m_listener, POLLIN, m_stop)) {
        // A failed accept is skipped and the loop polls again.
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        // serve runs on this thread, so a second client waits in the backlog of 16 until the first
        // connection ends.
        serve(connection);
        ::close(connection);
    }
}

void HostileChunkedServer::serve(int connection)
{
    QByteArray request;
    char buffer[4096];
    // Requests split over several reads are joined until the header terminator shows up.
    while (!request.contains("\r\n\r\n")) {
        if (!waitFor(connection, POLLIN, m_stop))
            return;
        const ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
        // 0 means the client closed before finishing its headers, so no reply is sent.
        if (received <= 0)
            return;
        request.append(buffer, received);
    }
    // The request's body, if any, is left unread: the answer does not wait for it.
    if (!writeAll(connection,
                  "HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType +
                      "\r\nTransfer-Encoding: chunked\r\n\r\n",
                  m_stop))
        return;
    // The chunk depends only on kChunkBytes, so one copy is built and shared by every instance:
    // the hex size line, 65536 '7' bytes and a CRLF.
    static const QByteArray chunk =
        QByteArray::number(kChunkBytes, 16) + "\r\n" + QByteArray(kChunkBytes, '7') + "\r\n";
    qint64 left = m_bodyBytes;
    // Whole chunks only: bodyBytes 100000 leaves 34464 after one chunk and -31072 after two, so
    // 131072 bytes are sent.
    while (m_bodyBytes == 0 || left > 0) {
        if (!writeAll(connection, chunk, m_stop)) {
            // writeAll also fails when the server stops, and that stop is counted here too.
            ++m_closedEarly;
            return;
        }
        // Counts payload only, without the framing, and only after the whole chunk went out.
        m_written += kChunkBytes;
        left -= kChunkBytes;
    }
    // The zero-size chunk ends the body. Its failure is not counted because the body was already
    // complete.
    writeAll(connection, "0\r\n\r\n", m_stop);
}
