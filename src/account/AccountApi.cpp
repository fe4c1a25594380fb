/*
 * Builds the form or URL of each account request, sends it through kit::ApiCall, and turns the raw
 * ApiReply into the reply type the caller's callback expects. The login, code, registration and
 * forgotten-password forms carry the client credentials; the rest carry a token instead. Every
 * path is registered in one list as it is defined, so paths() and isLoginInFlight() see exactly
 * the strings that are sent. Login takes two steps: logIn() posts the phone and password for a
 * one-time code, and fetchToken() trades that code for the token reply.
 */
#include "AccountApi.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiPathList.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpClient.h"

#include <algorithm>

namespace velunto::account {

namespace {

// Must stay above the path constants: within this file they are initialised in order, and each
// add() call below runs against this list.
kit::ApiPathList kAccountPaths;
const QString kLoginPath = kAccountPaths.add(QStringLiteral("/site/login"));
// The trailing question mark is part of the stored path; isLoginInFlight() strips it, since a
// request URL's path() excludes the query.
const QString kTokenPath = kAccountPaths.add(QStringLiteral("/site/GetAccessToken?"));
const QString kRegistrationCodePath = kAccountPaths.add(QStringLiteral("/ShortMessage/Reg?"));
const QString kRegisterPath = kAccountPaths.add(QStringLiteral("/site/Registered?"));
const QString kPasswordCodePath = kAccountPaths.add(QStringLiteral("/ShortMessage/ForgetPassword?"));
const QString kForgottenPasswordPath = kAccountPaths.add(QStringLiteral("/User/ForgetPassword?"));
const QString kChangePasswordPath = kAccountPaths.add(QStringLiteral("/User/ResetPassword?"));
const QString kProfilePath = kAccountPaths.add(QStringLiteral("/User/Perfect?"));
const QString kUserInfoPath = kAccountPaths.add(QStringLiteral("/User/GetUserInfo?"));

QVariantMap withClientCredentials(const QVariantMap &fields)
{
    // The credentials come first and the call's fields are inserted over them, so a field with the
    // same key replaces the credential's value.
    QVariantMap form = kit::clientCredentials();
    form.insert(fields);
    return form;
}

// The `code` of the envelope's `data` record.
CodeReply codeReply(const kit::ApiReply &reply)
{
    return CodeReply::of(reply, [](const kit::ApiReply &accepted) {
        // Only the `code` key of `data`, read as a map, is taken; the rest of the record is
        // dropped.
        return foundation::stringValue(foundation::mapValue(accepted.data()), QStringLiteral("code"));
    });
}

// The `result` of the first `data` record.
ResultReply resultReply(const kit::ApiReply &reply)
{
    return ResultReply::of(reply, [](const kit::ApiReply &accepted) {
        // value(0) on an empty `data` list returns a default value instead of reading out of
        // range, so a reply with no records is read as a record without `result`.
        return foundation::stringValue(foundation::mapValue(accepted.dataList().value(0)),
                                       QStringLiteral("result"));
    });
}

} // namespace

QStringList AccountApi::paths()
{
    return kAccountPaths.paths();
}

void AccountApi::logIn(const QString &phone, const QString &password, QObject &context, Done<CodeReply> done)
{
    const QVariantMap form =
        withClientCredentials({{QStringLiteral("grant_type"), QStringLiteral("client_credentials")},
                               {QStringLiteral("authorized"), QStringLiteral("yes")},
                               {QStringLiteral("response_type"), QStringLiteral("code")},
                               {QStringLiteral("state"), QStringLiteral("xyz")},
                               {QStringLiteral("username"), phone},
                               {QStringLiteral("password"), password}});
    // Sent to the full address built on the secure API base, unlike fetchToken(), which passes the
    // path alone to post().
    kit::ApiCall::postAddress(
        *kit::DownLoadTools::share(), kit::setting(kit::config::kSecureApiBase) + kLoginPath, form, context,
        [done = std::move(done)](const kit::ApiReply &reply) { done(codeReply(reply)); });
}

void AccountApi::fetchToken(const QString &code, QObject &context, Done<TokenReply> done)
{
    const QVariantMap form =
        withClientCredentials({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                               {QStringLiteral("code"), code}});
    kit::ApiCall::post(*kit::DownLoadTools::share(), kTokenPath, form, context,
                       [done = std::move(done)](const kit::ApiReply &reply) {
                           // The whole answered body becomes the map, with none of the `data`
                           // unwrapping that the other readers do.
                           done(TokenReply::ofAnswer(
                               reply, [](const kit::ApiReply &answered) { return answered.object(); }));
                       });
}

bool AccountApi::isLoginInFlight()
{
    // The token path is stored with a trailing question mark that no URL path() contains, so
    // comparing the stored string would never match; chopping one character leaves the bare path.
    const QString tokenPath = kTokenPath.chopped(1);
    const QList<net::HttpRequestInfo> requests = kit::DownLoadTools::share()->manager()->requests();
    // Looks at every request the shared tool's manager reports; one path match is enough, whatever
    // object sent it.
    return std::any_of(requests.cbegin(), requests.cend(), [&tokenPath](const net::HttpRequestInfo &request) {
        const QString path = request.url.path();
        return path.contains(kLoginPath) || path.contains(tokenPath);
    });
}

void AccountApi::sendRegistrationCode(kit::KQBaseViewContrller &screen, const QString &phone,
                                      Done<CodeReply> done)
{
    kit::ApiCall::postForm(screen, kRegistrationCodePath,
                           withClientCredentials({{QStringLiteral("tel"), phone}}),
                           [done = std::move(done)](const kit::ApiReply &reply) { done(codeReply(reply)); });
}

void AccountApi::registerUser(kit::KQBaseViewContrller &screen, const QString &phone, const QString &code,
                              const QString &password, Done<StatusReply> done)
{
    // Only the envelope's status matters here, so apiOutcomeOf() is used instead of reading
    // `data`.
    kit::ApiCall::postForm(
        screen, kRegisterPath,
        withClientCredentials({{QStringLiteral("password"), password},
                               {QStringLiteral("messageCode"), code},
                               {QStringLiteral("tel"), phone}}),
        [done = std::move(done)](const kit::ApiReply &reply) { done(kit::apiOutcomeOf(reply)); });
}

void AccountApi::sendPasswordCode(kit::KQBaseViewContrller &screen, const QString &phone,
                                  Done<CodeReply> done)
{
    kit::ApiCall::postForm(screen, kPasswordCodePath, withClientCredentials({{QStringLiteral("tel"), phone}}),
                           [done = std::move(done)](const kit::ApiReply &reply) { done(codeReply(reply)); });
}

void AccountApi::resetForgottenPassword(kit::KQBaseViewContrller &screen, const QString &phone,
                                        const QString &code, const QString &password, Done<ResultReply> done)
{
    // Sends the same three values as registerUser(), but reads the reply's first record for
    // `result` instead of the status alone.
    kit::ApiCall::postForm(
        screen, kForgottenPasswordPath,
        withClientCredentials({{QStringLiteral("messageCode"), code},
                               {QStringLiteral("password"), password},
                               {QStringLiteral("tel"), phone}}),
        [done = std::move(done)](const kit::ApiReply &reply) { done(resultReply(reply)); });
}

void AccountApi::changePassword(kit::KQBaseViewContrller &screen, const QString &password,
                                Done<ResultReply> done)
{
    // No phone or old password is sent; the form is the new password plus whatever
    // withStoredToken() adds.
    kit::ApiCall::postForm(
        screen, kChangePasswordPath,
        kit::ApiCall::withStoredToken({{QStringLiteral("newPassword"), password}}),
        [done = std::move(done)](const kit::ApiReply &reply) { done(resultReply(reply)); });
}

void AccountApi::submitProfile(kit::KQBaseViewContrller &screen, const QVariantMap &fields,
                               Done<ResultReply> done)
{
    // Same path as saveProfile(), saveNickName(), saveAvatar() and submitAnswers(); they differ
    // only in how the request is sent and how the reply is read.
    kit::ApiCall::postForm(
        screen, kProfilePath, kit::ApiCall::withStoredToken(fields),
        [done = std::move(done)](const kit::ApiReply &reply) { done(resultReply(reply)); });
}

void AccountApi::saveProfile(const QVariantMap &fields, Done<StatusReply> done)
{
    kit::DownLoadTools &shared = *kit::DownLoadTools::share();
    kit::ApiCall::post(
        shared, kProfilePath, kit::ApiCall::withStoredToken(fields), shared,
        [done = std::move(done)](const kit::ApiReply &reply) { done(kit::apiOutcomeOf(reply)); });
}

void AccountApi::saveNickName(kit::DownLoadTools &tool, const QString &nickName, QObject &context,
                              Done<StatusReply> done)
{
    kit::ApiCall::post(
        tool, kProfilePath, kit::ApiCall::withToken({{kit::keys::kNickName, nickName}}), context,
        [done = std::move(done)](const kit::ApiReply &reply) { done(kit::apiOutcomeOf(reply)); });
}

void AccountApi::saveAvatar(const QString &key, Done<StatusReply> done)
{
    kit::DownLoadTools &shared = *kit::DownLoadTools::share();
    // The form holds only the avatar key and the token, and it goes on the shared tool with the
    // tool as its context.
    const QVariantMap form = kit::ApiCall::withToken({{kit::keys::kAvatar, key}});
    kit::ApiCall::post(
        shared, kProfilePath, form, shared,
        [done = std::move(done)](const kit::ApiReply &reply) { done(kit::apiOutcomeOf(reply)); });
}

void AccountApi::fetchUserInfo(kit::DownLoadTools &tool, QObject &context, Done<UserInfoReply> done)
{
    // The token goes in the URL of a GET rather than in a form; a reply with no first record
    // yields an empty map.
    kit::ApiCall::getAddress(tool, kit::ApiCall::urlWithToken(kUserInfoPath), context,
                             [done = std::move(done)](const kit::ApiReply &reply) {
                                 done(UserInfoReply::of(reply, [](const kit::ApiReply &accepted) {
                                     return accepted.firstRecord().value_or(QVariantMap());
                                 }));
                             });
}

void AccountApi::submitAnswers(const QVariantMap &answers, const QString &accessToken, QObject &context,
                               Done<StatusReply> done)
{
    // A copy, since the caller's map is const; the given token is set under the API's token key,
    // replacing any value the answers had there.
    QVariantMap form = answers;
    form.insert(kit::ApiCall::tokenField(), accessToken);
    kit::ApiCall::post(*kit::DownLoadTools::share(), kProfilePath, form, context,
                       [done](const kit::ApiReply &reply) { done(kit::apiOutcomeOf(reply)); });
}

bool AccountApi::isLostOnTheWay(const kit::ApiReply &reply)
{
    // Worked cases: a transport error, a timeout, or a body that is not JSON gives true whatever
    // the status; with none of those, 503 gives true and 404 gives false.
    const net::HttpError why = reply.failure();
    return why == net::HttpError::Transport || why == net::HttpError::Timeout ||
           why == net::HttpError::MalformedJson || reply.httpStatus() >= 500;
}

} // namespace velunto::account
