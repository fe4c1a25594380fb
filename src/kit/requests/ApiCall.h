#pragma once

#include "ApiReply.h"
#include "RequestHandle.h"
#include "platform/net/FormFilePart.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class QObject;

namespace velunto::kit {

class DownLoadTools;
class KQBaseViewContrller;

// How the feature API modules send a request. A path is relative to the API base ("/Task/List?"); the
// module that owns a request spells its path, fields and way of sending, and nothing else does.
//
// A completion runs once, on the main thread, never after `context` (or the screen) is gone or its requests
// were cancelled. An expired token signs the user out and puts up the re-login prompt before the completion
// runs (the JSON path) or instead of it (the form path).
//
// A request that carries `access_token` (a field, or an item of its query) with nothing in it is meant for a
// signed-in user, and nobody is signed in: it is not sent, and its completion gets ApiReply::notSent() as a
// reply would come, later on the main thread.
class ApiCall
{
public:
    using Done = std::function<void(const ApiReply &)>;

    // The full address of an API path.
    static QString url(const QString &path);
    // The address of `path` followed by "access_token=" and the stored token, encoded as one query value.
    static QString urlWithToken(const QString &path);
    // Who asks: the stored access token of a signed-in user, else the app's client credentials.
    static QVariantMap credentials();
    // `fields` with the stored access token as it stands (empty when none is stored).
    static QVariantMap withToken(QVariantMap fields = {});
    // `fields` with the stored access token when one is stored.
    static QVariantMap withStoredToken(QVariantMap fields = {});
    // The name of the field that carries the access token.
    static const QString &tokenField();

    // The JSON path (DownLoadTools): a form POST of `fields` (values sent as text), or a GET of `path` with
    // its query. Answered: a 2xx JSON reply; everything else is a network failure. The handle names the
    // request (or the not-sent answer queued for it) until its completion runs; cancelling it means the
    // completion never runs.
    static RequestHandle post(DownLoadTools &tool, const QString &path, const QVariantMap &fields,
                              QObject &context, Done done);
    static RequestHandle get(DownLoadTools &tool, const QString &pathWithQuery, QObject &context, Done done);
    // The same to a full address (one the server handed out, or the secure API base's login).
    static RequestHandle getAddress(DownLoadTools &tool, const QString &address, QObject &context, Done done);
    static RequestHandle postAddress(DownLoadTools &tool, const QString &address, const QVariantMap &fields,
                                     QObject &context, Done done);

    // The screen's form path: multipart when `files` is not empty, else URL-encoded. Answered: any HTTP
    // reply but a 401 (the body read as JSON, or Unreadable); a 401 with an expired-token word brings the
    // re-login prompt and no completion; anything else is a network failure.
    static void postForm(KQBaseViewContrller &screen, const QString &path, const QVariantMap &fields,
                         Done done, const QList<net::FormFilePart> &files = {});
};

} // namespace velunto::kit
