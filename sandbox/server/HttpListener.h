#pragma once

#include "server/ApiReply.h"

#include <QAbstractHttpServer>
#include <QHttpServerResponder>
#include <QList>
#include <QPointer>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace velunto::sandbox {

class ApiRequest;
class ConnectionGuard;

// What to do with one request: the reply, and how a fault switch changes its delivery.
struct Answer
{
    ApiReply reply;
    int delayMs = 0;
    bool drop = false;
    bool hang = false;
    bool hold = false; // kept until release() names its path
    // When set, the answer is not known yet: call it with what delivers the answer once it is.
    std::function<void(std::function<void(const Answer &)>)> pending;
};

// One listener (plain or TLS) of the HTTP server. It turns each request into an ApiRequest, asks the
// dispatcher what to answer and delivers the answer: at once, later, never, or by closing the connection.
class HttpListener : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Dispatcher = std::function<Answer(ApiRequest &)>;

    // The guard watches the listener's sockets: it is told when each request is all in.
    HttpListener(bool secure, ConnectionGuard &guard, Dispatcher dispatcher, QObject *parent = nullptr);

    // Delivers the held answers of `path` (every path when empty); how many went out.
    int release(const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Held
    {
        QString path;
        std::shared_ptr<QHttpServerResponder> responder;
        ApiReply reply;
        QPointer<QTcpSocket> socket;
    };
    void respond(const std::shared_ptr<QHttpServerResponder> &responder, QTcpSocket *socket,
                 const QString &path, const Answer &answer);

    bool m_secure;
    ConnectionGuard &m_guard;
    Dispatcher m_dispatcher;
    QList<Held> m_held;
};

} // namespace velunto::sandbox
