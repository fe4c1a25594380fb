#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// An HTTP/1.1 server on loopback (HTTPS when given a certificate) answering GETs with canned bodies (404 for
// unknown paths), one request per connection. Replies carry a long max-age so that caches may keep them. A
// held path is answered only on release(); the server counts requests per path and connections the client
// closed unanswered.
class CannedHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit CannedHttpServer(const QSslConfiguration &tls = QSslConfiguration());
    ~CannedHttpServer() override;

    QUrl url(const QString &path) const;
    void setReply(const QString &path, const QByteArray &contentType, const QByteArray &body);
    void hold(const QString &path) { m_held.insert(path); }
    // Answers the requests waiting for `path` and stops holding it.
    void release(const QString &path);

    int requestCount(const QString &path) const { return m_requestCounts.value(path); }
    int abandonedCount() const { return m_abandoned; }

    // A PNG of one colour.
    static QByteArray png(const QColor &color, int width = 4, int height = 3);

private:
    struct Reply
    {
        QByteArray contentType;
        QByteArray body;
    };

    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QString &path);

    QTcpServer *m_server;
    QByteArray m_scheme;
    QHash<QString, Reply> m_replies;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QSet<QString> m_held;
    QList<QPair<QPointer<QTcpSocket>, QString>> m_waiting;
    QHash<QString, int> m_requestCounts;
    int m_abandoned = 0;
};
