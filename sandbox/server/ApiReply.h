#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

namespace velunto::sandbox {

// What the server answers: a status, a content type and the body bytes, plus notes for the request log
// (for instance the SMS code that a request generated, so a person running the demo can read it).
struct ApiReply
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QJsonObject logNotes;
    // Work too slow for the server's thread (password hashing). When set, the reply is not this one: the
    // work runs on a worker thread, where it must not touch the database or the handlers' state, and
    // answers the step that makes the reply back on the server's thread.
    std::function<std::function<ApiReply()>()> offThread;

    // The reply envelope of every API path: {"status": true, "data": ...}.
    static ApiReply success(const QJsonValue &data);
    // A message in the envelope's usual success form: data is [{"result": text}].
    static ApiReply successResult(const QString &result);
    // {"status": false, "errMessage": ...}, HTTP 200: the client shows the message.
    static ApiReply refusal(const QString &errMessage);
    // A missing, unknown or expired access token: HTTP 401 with the token word the clients look for.
    static ApiReply invalidToken();
    // Wrong client_id or client_secret.
    static ApiReply invalidClient();
    // Any JSON object with the given HTTP status, without the envelope.
    static ApiReply json(const QJsonObject &object, int status = 200);
    static ApiReply bytes(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static ApiReply notFound();
};

} // namespace velunto::sandbox
