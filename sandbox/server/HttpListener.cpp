/*
 * Links Qt's HTTP server to the sandbox dispatcher: each request becomes an ApiRequest, is
 * dispatched, and the returned Answer decides how and when the responder writes. Responders live
 * in shared pointers, so a pending, delayed, hung or held answer can outlive handleRequest. Held
 * answers wait in m_held until release() sends them or finds their connection gone. Each request
 * is reported to the guard before it is dispatched.
 */
#include "server/HttpListener.h"

#include "server/ApiRequest.h"
#include "server/ConnectionGuard.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace velunto::sandbox {

namespace {

// Any method other than the seven listed is named "OTHER".
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

void deliver(QHttpServerResponder &responder, const ApiReply &reply)
{
    // The reply's numeric status is cast directly to the responder's status code.
    responder.write(reply.body, reply.contentType,
                    static_cast<QHttpServerResponder::StatusCode>(reply.status));
}

} // namespace

HttpListener::HttpListener(bool secure, ConnectionGuard &guard, Dispatcher dispatcher, QObject *parent)
    : QAbstractHttpServer(parent), m_secure(secure), m_guard(guard), m_dispatcher(std::move(dispatcher))
{
}

bool HttpListener::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    m_guard.requestReceived(socket);
    const QUrl url = request.url();
    ApiRequest apiRequest =
        ApiRequest::parse(methodName(request.method()), url.path(QUrl::FullyDecoded),
                          url.query(QUrl::FullyEncoded).toUtf8(), request.headers(), request.body());
    apiRequest.setSecure(m_secure);
    apiRequest.setRemoteAddress(request.remoteAddress());
    const Answer answer = m_dispatcher(apiRequest);

    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    const QString path = apiRequest.path();
    if (answer.pending) {
        // The QPointer turns null if the socket is destroyed before a pending answer arrives; the
        // answer is then dropped unsent.
        QPointer<QTcpSocket> alive(socket);
        answer.pending([this, responder, alive, path](const Answer &finished) {
            if (alive)
                respond(responder, alive, path, finished);
        });
        return true;
    }
    respond(responder, socket, path, answer);
    // Every request is claimed here, whatever the dispatcher answered.
    return true;
}

void HttpListener::respond(const std::shared_ptr<QHttpServerResponder> &responder, QTcpSocket *socket,
                           const QString &path, const Answer &answer)
{
    if (answer.hang) {
        // Keep the responder (and so the open request) until the client gives up.
        connect(socket, &QObject::destroyed, this, [responder]() {});
        return;
    }
    if (answer.hold) {
        // The socket is kept as a QPointer so release() can tell whether the client is still
        // there.
        m_held.append(Held{path, responder, answer.reply, socket});
        return;
    }
    if (answer.drop) {
        // The timer is tied to the socket, so it never fires after the socket is gone; a delay of
        // 0 aborts on the next turn of the event loop.
        QTimer::singleShot(answer.delayMs, socket, [socket]() { socket->abort(); });
        return;
    }
    if (answer.delayMs > 0) {
        const ApiReply reply = answer.reply;
        // The reply is copied into the lambda because the Answer does not outlive this call.
        QTimer::singleShot(answer.delayMs, socket, [responder, reply]() { deliver(*responder, reply); });
        return;
    }
    deliver(*responder, answer.reply);
}

int HttpListener::release(const QString &path)
{
    int released = 0;
    for (auto it = m_held.begin(); it != m_held.end();) {
        // An empty path matches every held answer.
        if (!path.isEmpty() && it->path != path) {
            ++it;
            continue;
        }
        // A client that gave up has taken its connection with it.
        if (it->socket && it->socket->state() == QAbstractSocket::ConnectedState) {
            deliver(*it->responder, it->reply);
            ++released;
        }
        // erase returns the next entry, so the loop advances without ++it here.
        it = m_held.erase(it);
    }
    return released;
}

void HttpListener::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace velunto::sandbox
