#include "server/HttpListener.h"

#include "server/ApiRequest.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace velunto::sandbox {

namespace {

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
    responder.write(reply.body, reply.contentType,
                    static_cast<QHttpServerResponder::StatusCode>(reply.status));
}

} // namespace

HttpListener::HttpListener(bool secure, Dispatcher dispatcher, QObject *parent)
    : QAbstractHttpServer(parent), m_secure(secure), m_dispatcher(std::move(dispatcher))
{
}

bool HttpListener::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QUrl url = request.url();
    ApiRequest apiRequest =
        ApiRequest::parse(methodName(request.method()), url.path(QUrl::FullyDecoded),
                          url.query(QUrl::FullyEncoded).toUtf8(), request.headers(), request.body());
    apiRequest.setSecure(m_secure);
    apiRequest.setRemoteAddress(request.remoteAddress());
    const Answer answer = m_dispatcher(apiRequest);

    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    if (answer.pending) {
        QPointer<QTcpSocket> alive(socket);
        answer.pending([this, responder, alive](const Answer &finished) {
            if (alive)
                respond(responder, alive, finished);
        });
        return true;
    }
    respond(responder, socket, answer);
    return true;
}

void HttpListener::respond(const std::shared_ptr<QHttpServerResponder> &responder, QTcpSocket *socket,
                           const Answer &answer)
{
    if (answer.hang) {
        // Keep the responder (and so the open request) until the client gives up.
        connect(socket, &QObject::destroyed, this, [responder]() {});
        return;
    }
    if (answer.drop) {
        QTimer::singleShot(answer.delayMs, socket, [socket]() { socket->abort(); });
        return;
    }
    if (answer.delayMs > 0) {
        const ApiReply reply = answer.reply;
        QTimer::singleShot(answer.delayMs, socket, [responder, reply]() { deliver(*responder, reply); });
        return;
    }
    deliver(*responder, answer.reply);
}

void HttpListener::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace velunto::sandbox
