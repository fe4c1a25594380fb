#pragma once

#include "ReplyBody.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace velunto::net {

// Why a request counted as a failure.
enum class HttpError {
    None,
    Transport,     // no HTTP reply: refused, reset, dropped, TLS refused...
    Timeout,       // no complete reply within the client's time-out
    Status,        // an HTTP status outside 200-299
    ContentType,   // 2xx with a content type the client does not accept
    MalformedJson, // 2xx with a body that is not JSON
    TooLarge,      // a body above ReplySizeLimit, not kept
    Unauthorized, // HTTP 401, where every other HTTP reply answers (HttpRequest::Replies::AnyButUnauthorized)
};

// What a request of HttpClient ended with. A success carries the reply's JSON object or array in `json`, or a
// null QVariant when the body was empty or a bare JSON value. A failure keeps whatever the server said, so
// the caller can read a token word out of `json` (the parsed body, if it parsed) or show `bodyText()`.
struct HttpResult
{
    quint64 requestId = 0;
    QByteArray method;
    QUrl url;

    bool succeeded = false;
    HttpError error = HttpError::None;
    QString errorString;

    int statusCode = 0; // 0 when no HTTP reply came
    QByteArray body;
    QByteArray contentType;
    QVariant json; // QVariantMap, QVariantList, a scalar, or null; not read for the form path's rules

    // The body decoded with the charset of its Content-Type, UTF-8 by default (decoded when asked for).
    QString bodyText() const { return ReplyBody::decode(body, contentType); }
};

} // namespace velunto::net
