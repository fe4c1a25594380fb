/*
 * Builds API addresses and token-bearing request fields, and sends JSON requests through a
 * DownLoadTools, folding each request's success and failure callbacks into one ApiReply passed to
 * `done`. Relative paths are joined to the configured API base; full addresses are used unchanged.
 */
#include "ApiCall.h"

#include "ConfigKeys.h"
#include "DefaultsKeys.h"
#include "DownLoadTools.h"
#include "KQBaseViewContrller.h"
#include "Settings.h"
#include "platform/foundation/UrlCoding.h"

namespace velunto::kit {

namespace {

// The JSON path's blocks, as one completion.
void sendJson(DownLoadTools &tool, const QString &address, const QVariantMap *fields, QObject &context,
              ApiCall::Done done)
{
    // Only a JSON object or array counts as an answer; any other parsed value is reported as
    // unreadable with status 200.
    auto succeeded = [done](quint64, const QVariant &reply) {
        const int type = reply.typeId();
        done(type == QMetaType::QVariantMap || type == QMetaType::QVariantList ? ApiReply::answered(reply)
                                                                               : ApiReply::unreadable(200));
    };
    auto failed = [done](quint64, const net::HttpResult &error) {
        done(ApiReply::networkFailed(error.statusCode, error.json, error.error));
    };
    // A null `fields` sends GET; any map, even an empty one, sends a JSON POST.
    if (fields)
        tool.postJsonDataWithUrlStr(address, *fields, succeeded, failed, context);
    else
        tool.getJsonDataWithUrlStr(address, succeeded, failed, context);
}

} // namespace

QString ApiCall::url(const QString &path)
{
    // No separator is added between the base and `path`.
    return setting(config::kApiBase) + path;
}

QString ApiCall::urlWithToken(const QString &path)
{
    // The token goes straight after the path, so `path` must already end with the query's '?' or
    // '&'; with no stored token the value is empty.
    return url(path) + tokenField() + QLatin1Char('=') +
           foundation::UrlCoding::encodeQueryValue(storedAccessToken());
}

QVariantMap ApiCall::credentials()
{
    QVariantMap fields;
    addAccessTokenIfSignedIn(fields);
    // Client credentials are used only when no access token was added.
    return fields.isEmpty() ? clientCredentials() : fields;
}

QVariantMap ApiCall::withToken(QVariantMap fields)
{
    // Inserted even when empty, replacing any field of that name, unlike withStoredToken below.
    fields.insert(tokenField(), storedAccessToken());
    return fields;
}

QVariantMap ApiCall::withStoredToken(QVariantMap fields)
{
    if (const QString token = storedAccessToken(); !token.isEmpty())
        fields.insert(tokenField(), token);
    return fields;
}

const QString &ApiCall::tokenField()
{
    // The token reply is stored key by key, so the stored token's key is the field's name.
    return keys::kAccessToken;
}

void ApiCall::post(DownLoadTools &tool, const QString &path, const QVariantMap &fields, QObject &context,
                   Done done)
{
    sendJson(tool, url(path), &fields, context, std::move(done));
}

void ApiCall::get(DownLoadTools &tool, const QString &pathWithQuery, QObject &context, Done done)
{
    sendJson(tool, url(pathWithQuery), nullptr, context, std::move(done));
}

void ApiCall::getAddress(DownLoadTools &tool, const QString &address, QObject &context, Done done)
{
    sendJson(tool, address, nullptr, context, std::move(done));
}

void ApiCall::postAddress(DownLoadTools &tool, const QString &address, const QVariantMap &fields,
                          QObject &context, Done done)
{
    sendJson(tool, address, &fields, context, std::move(done));
}

void ApiCall::postForm(KQBaseViewContrller &screen, const QString &path, const QVariantMap &fields, Done done,
                       const QList<net::FormFilePart> &files)
{
    screen.postForm(path, fields, files, std::move(done));
}

} // namespace velunto::kit
