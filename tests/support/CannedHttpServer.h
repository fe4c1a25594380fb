#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

class QColor;
class QTcpServer;
class QTcpSocket;

// A tiny HTTP/1.1 server on loopback (HTTPS when given a certificate) that answers each path with a canned
// reply (404 for unknown paths). It reads one request per connection and closes the connection after
// answering. Replies carry a long max-age so that caches may keep them. It records every request, and counts
// the connections the client closed before they were answered.
class CannedHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        enum class Mode {
            Answer, // the whole reply at once
            Drop,   // close the connection without a word
            Silent, // keep the connection open and never answer
            Held,   // the status line, the headers and the first `heldBytes` of the body; the rest on
                    // sendHeld()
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

    // A self-signed certificate for 127.0.0.1, made with the openssl tool in a temporary folder: the server's
    // TLS configuration and the PEM file a client may trust. `altNames` are its subject alternative names,
    // as openssl spells them (empty: none).
    class Certificate
    {
    public:
        explicit Certificate(const QString &altNames = QStringLiteral("IP:127.0.0.1"));
        bool isValid() const { return !m_server.localCertificate().isNull(); }
        QString error() const { return m_error; }
        QSslConfiguration serverConfiguration() const { return m_server; }
        QString certificatePath() const { return m_folder.filePath(QStringLiteral("cert.pem")); }

    private:
        QTemporaryDir m_folder;
        QSslConfiguration m_server;
        QString m_error;
    };

    // Plain HTTP, or HTTPS when `tls` carries a certificate and key.
    explicit CannedHttpServer(const QSslConfiguration &tls = QSslConfiguration());
    ~CannedHttpServer() override;

    // The address of `path` on this server, as text (the clients under test encode it themselves).
    QString url(const QString &path) const;
    void setReply(const QString &path, const Reply &reply) { m_replies.insert(path, reply); }
    void setReply(const QString &path, const QByteArray &contentType, const QByteArray &body)
    {
        setReply(path, Reply{200, contentType, body});
    }

    // Requests for a held path wait, with nothing sent, until release().
    void hold(const QString &path) { m_held.insert(path); }
    void release(const QString &path);
    // Sends `count` more bytes of the body of the reply in Held mode (all that is left when count < 0).
    void sendHeld(qsizetype count = -1);

    const QList<Request> &received() const { return m_received; }
    int requestCount(const QString &path) const;
    int abandonedCount() const { return m_abandoned; }

    // A PNG of one colour.
    static QByteArray png(const QColor &color, int width = 4, int height = 3);

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QString &path);

    QTcpServer *m_server;
    bool m_tls;
    QMap<QString, Reply> m_replies;
    QHash<QTcpSocket *, QByteArray> m_buffers; // every open connection, with what it has sent so far
    QList<Request> m_received;
    QSet<QString> m_held;
    QList<QPair<QPointer<QTcpSocket>, QString>> m_waiting;
    QPointer<QTcpSocket> m_heldSocket;
    QByteArray m_heldRest;
    int m_abandoned = 0;
};
