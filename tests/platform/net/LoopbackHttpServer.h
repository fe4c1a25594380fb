#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A tiny HTTP/1.1 server on loopback that answers each path with a canned reply, for the transport tests.
// It reads one request per connection and closes the connection after answering.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        enum class Mode {
            Answer, // the whole reply at once
            Drop,   // close the connection without a word
            Silent, // keep the connection open and never answer
            Held,   // the status line, the headers and the first `heldBytes` of the body; the rest on send()
        };
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        Mode mode = Mode::Answer;
        qsizetype heldBytes = 0;
    };

    struct Request
    {
        QByteArray method;
        QByteArray target;                    // path and query, as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    // Plain HTTP, or HTTPS when `tls` carries a certificate and key.
    explicit LoopbackHttpServer(const QSslConfiguration &tls = QSslConfiguration());
    ~LoopbackHttpServer() override;

    QString url(const QString &path) const;
    void setReply(const QString &path, const Reply &reply) { m_replies.insert(path, reply); }
    const QList<Request> &received() const { return m_received; }

    // Sends `count` more bytes of the held reply's body (all that is left when count < 0).
    void sendHeld(qsizetype count = -1);

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Reply &reply);

    QTcpServer *m_server;
    bool m_tls;
    QMap<QString, Reply> m_replies;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_received;
    QPointer<QTcpSocket> m_heldSocket;
    QByteArray m_heldRest;
};
