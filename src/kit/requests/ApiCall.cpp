/*
 * Builds API addresses and token fields, then sends requests through DownLoadTools or a screen's
 * form path. Every send first passes lacksAccessToken(). A request whose access_token is present
 * but empty is not sent; it gets a queued ApiReply::notSent() instead. Otherwise sendJson() turns
 * the tool's success and failure blocks into a single ApiReply completion and returns a handle
 * built from the tool's manager and request id.
 */
#include "ApiCall.h"

#include "DownLoadTools.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "platform/foundation/UrlCoding.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <memory>
#include <utility>

namespace velunto::kit {

namespace {

// Whether a request names `access_token`, in its fields or its query, with nothing in it: it is meant for a
// signed-in user, and there is none.
bool lacksAccessToken(const QString &address, const QVariantMap *fields)
{
    // Only a present but empty token counts. A request without the field at all is sent, since it
    // does not ask for a signed-in user.
    if (fields && fields->contains(keys::kAccessToken) &&
        fields->value(keys::kAccessToken).toString().isEmpty())
        return true;
    // Example: "…/Task/List?access_token=" has the item with an empty value, so it is refused.
    // "…/Task/List?page=1" has no such item and passes.
    const QUrlQuery query(QUrl(address).query());
    return query.hasQueryItem(keys::kAccessToken) && query.queryItemValue(keys::kAccessToken).isEmpty();
}

// Answers a request that was not sent, later, as a reply would come: never after `context` (or `tool`) is
// gone, nor once the handle it answers was cancelled.
RequestHandle answerNotSent(QObject &context, QObject &tool, ApiCall::Done done)
{
    // The flag is shared with the returned handle. The queued call answers only while the flag is
    // still true and clears it, so it answers at most once.
    auto queued = std::make_shared<bool>(true);
    // Queued on `context`, so Qt drops the call if the context is destroyed first. The QPointer
    // covers a tool destroyed in the meantime.
    QMetaObject::invokeMethod(
        &context,
        [tool = QPointer<QObject>(&tool), queued, done = std::move(done)] {
            if (!tool || !std::exchange(*queued, false))
                return;
            done(ApiReply::notSent());
        },
        Qt::QueuedConnection);
    return RequestHandle(std::move(queued));
}

// The JSON path's blocks, as one completion.
RequestHandle sendJson(DownLoadTools &tool, const QString &address, const QVariantMap *fields,
                       QObject &context, ApiCall::Done done)
{
    if (lacksAccessToken(address, fields))
        return answerNotSent(context, tool, std::move(done));
    auto succeeded = [done](quint64, const QVariant &reply) {
        const int type = reply.typeId();
        // Only a JSON object or array counts as answered. Any other value the tool hands over
        // becomes Unreadable, with the status taken as 200.
        done(type == QMetaType::QVariantMap || type == QMetaType::QVariantList ? ApiReply::answered(reply)
                                                                               : ApiReply::unreadable(200));
    };
    auto failed = [done](quint64, const net::HttpResult &error) {
        done(ApiReply::networkFailed(error.statusCode, error.json, error.error));
    };
    // Non-null fields select the POST; null fields select the GET with the query already in the
    // address.
    const quint64 id = fields ? tool.postJsonDataWithUrlStr(address, *fields, succeeded, failed, context)
                              : tool.getJsonDataWithUrlStr(address, succeeded, failed, context);
    return RequestHandle(*tool.manager(), id);
}

} // namespace

QString ApiCall::url(const QString &path)
{
    return setting(config::kApiBase) + path;
}

QString ApiCall::urlWithToken(const QString &path)
{
    // No separator is added, so `path` must end in "?" or "&". For "/Task/List?" the result is
    // base + "/Task/List?access_token=" + the encoded token.
    return url(path) + tokenField() + QLatin1Char('=') +
           foundation::UrlCoding::encodeQueryValue(storedAccessToken());
}

QVariantMap ApiCall::credentials()
{
    QVariantMap fields;
    addAccessTokenIfSignedIn(fields);
    // With no signed-in user the fields stay empty and the client credentials take their place.
    return fields.isEmpty() ? clientCredentials() : fields;
}

QVariantMap ApiCall::withToken(QVariantMap fields)
{
    // Inserts the token even when it is empty, which makes lacksAccessToken() hold the request
    // back as not sent.
    fields.insert(tokenField(), storedAccessToken());
    return fields;
}

QVariantMap ApiCall::withStoredToken(QVariantMap fields)
{
    // An empty token is left out, so the request goes out without the field instead of being held
    // back.
    if (const QString token = storedAccessToken(); !token.isEmpty())
        fields.insert(tokenField(), token);
    return fields;
}

const QString &ApiCall::tokenField()
{
    // The token reply is stored key by key, so the stored token's key is the field's name.
    return keys::kAccessToken;
}

RequestHandle ApiCall::post(DownLoadTools &tool, const QString &path, const QVariantMap &fields,
                            QObject &context, Done done)
{
    return sendJson(tool, url(path), &fields, context, std::move(done));
}

RequestHandle ApiCall::get(DownLoadTools &tool, const QString &pathWithQuery, QObject &context, Done done)
{
    return sendJson(tool, url(pathWithQuery), nullptr, context, std::move(done));
}

RequestHandle ApiCall::getAddress(DownLoadTools &tool, const QString &address, QObject &context, Done done)
{
    return sendJson(tool, address, nullptr, context, std::move(done));
}

RequestHandle ApiCall::postAddress(DownLoadTools &tool, const QString &address, const QVariantMap &fields,
                                   QObject &context, Done done)
{
    return sendJson(tool, address, &fields, context, std::move(done));
}

void ApiCall::postForm(KQBaseViewContrller &screen, const QString &path, const QVariantMap &fields, Done done,
                       const QList<net::FormFilePart> &files)
{
    if (lacksAccessToken(url(path), &fields)) {
        // The screen is both the context and the guard. The handle is dropped, so this not-sent
        // answer cannot be cancelled; only the screen's destruction stops it.
        answerNotSent(screen, screen, std::move(done));
        return;
    }
    screen.postForm(path, fields, files, std::move(done));
}

} // namespace velunto::kit
