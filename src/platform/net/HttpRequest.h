#pragma once

#include "FormFilePart.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

namespace velunto::net {

// One request as HttpClient sends it: what goes on the wire, and the rules of the path it belongs to.
struct HttpRequest
{
    // Which replies count as answered.
    enum class Replies {
        // A 2xx reply of an acceptable content type whose body is JSON or empty; anything else is a failure.
        Json,
        // Any HTTP reply but 401 Unauthorized, whatever its body (the form path); the body is not parsed.
        AnyButUnauthorized,
    };

    QByteArray method = "GET";
    // Sent as it is.
    QUrl url;
    // Sent besides the client's default headers, over them.
    QMap<QByteArray, QByteArray> headers;
    // A POST's fields, in order: the body is URL-encoded (every reserved character escaped), or
    // multipart/form-data with these as text parts before the files once there is a file.
    QList<QPair<QString, QString>> fields;
    QList<FormFilePart> files;

    // On the app's Clock: from sending until the request fails, or, with timeoutOnInactivity, without any
    // data either way (every sign of life starts it again).
    int timeoutMs = 60000;
    bool timeoutOnInactivity = false;
    Replies replies = Replies::Json;
};

} // namespace velunto::net
