#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <vector>

class QSslSocket;

namespace velunto::testing {

class SandboxProcess;

// Requests raced against the sandbox's https port as a hostile client races them: one connection each,
// every TLS handshake done beforehand, then the requests written together, so they reach the server in
// the same moment.
class TlsBurst
{
public:
    explicit TlsBurst(const SandboxProcess &sandbox);
    ~TlsBurst();
    TlsBurst(const TlsBurst &) = delete;
    TlsBurst &operator=(const TlsBurst &) = delete;

    // Opens `count` connections (in batches below the server's cap on handshakes in progress); false when
    // they are not all ready.
    bool open(int count);
    // Writes request i on connection i, in index order, all in one go.
    void send(int first, const QList<QByteArray> &requests);
    // True once every byte written so far is on its way to the server.
    bool allWritten() const;
    // Waits until every connection written to has its whole answer; false when some did not come.
    bool waitForAnswers();
    // The JSON body of the answer on connection i (the server closes each connection after it answers).
    QJsonObject answer(int index) const;
    // What connection i received, and how it ended: for a failure's message.
    QByteArray describe(int index) const;

    // A form POST of `path` that asks the server to close the connection after answering.
    QByteArray formPost(const QString &path, const QByteArray &body) const;

private:
    const SandboxProcess &m_sandbox;
    std::vector<std::unique_ptr<QSslSocket>> m_sockets;
    std::vector<QByteArray> m_received;
    std::vector<bool> m_written;
};

} // namespace velunto::testing
