#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

// A hostile HTTP/1.1 server on loopback, on a thread of its own: it answers every request with a chunked body
// of `bodyBytes` bytes (0: without end), writes it as fast as the connection takes it, and never stops by
// itself: it goes on writing after the client aborted its request, until a write fails because the client
// closed the connection. It counts the body bytes it managed to write.
class HostileChunkedServer
{
public:
    explicit HostileChunkedServer(qint64 bodyBytes, const QByteArray &contentType = "application/json");
    ~HostileChunkedServer();
    HostileChunkedServer(const HostileChunkedServer &) = delete;
    HostileChunkedServer &operator=(const HostileChunkedServer &) = delete;

    QString url(const char *path) const;
    // Body bytes written on every connection so far.
    qint64 written() const { return m_written.load(); }
    // Connections the client closed before their body ended.
    int closedEarly() const { return m_closedEarly.load(); }

private:
    void run();
    void serve(int connection);

    const qint64 m_bodyBytes;
    const QByteArray m_contentType;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_written{0};
    std::atomic<int> m_closedEarly{0};
    std::thread m_thread;
};
