#pragma once

#include "kit/requests/ApiResult.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
class KQBaseViewContrller;
} // namespace velunto::kit

namespace velunto::account {

// A reply whose `data` carries a `code`: the login's one-time code, or the copy of an SMS code that a server
// may send back (ours never does).
using CodeReply = kit::ApiResult<QString>;
// A reply whose first `data` record says what was done in its `result`.
using ResultReply = kit::ApiResult<QString>;
// A reply that is read for its `status` alone.
using StatusReply = kit::ApiOutcome;
// The token reply: a flat object without an envelope, stored key by key; set whenever the server answered.
using TokenReply = kit::ApiResult<QVariantMap>;
// The user's profile record: the first `data` record (empty when there is none).
using UserInfoReply = kit::ApiResult<QVariantMap>;

// Every request of the account screens. The form requests go through the screen that sends them and end
// with it; the others go on the request tool they are given, or the shared one.
class AccountApi
{
public:
    template <typename Reply> using Done = std::function<void(const Reply &)>;

    // Every path these requests send, as sent.
    static QStringList paths();

    // The login, to the secure API base: the phone and password for a one-time code (the shared tool).
    static void logIn(const QString &phone, const QString &password, QObject &context, Done<CodeReply> done);
    // The one-time code for the token reply (the shared tool).
    static void fetchToken(const QString &code, QObject &context, Done<TokenReply> done);
    // Whether a login or token request is in flight on the shared request tool, whoever sent it.
    static bool isLoginInFlight();

    // The SMS code of a registration, to `phone`.
    static void sendRegistrationCode(kit::KQBaseViewContrller &screen, const QString &phone,
                                     Done<CodeReply> done);
    static void registerUser(kit::KQBaseViewContrller &screen, const QString &phone, const QString &code,
                             const QString &password, Done<StatusReply> done);

    // The SMS code that proves a forgotten password's phone.
    static void sendPasswordCode(kit::KQBaseViewContrller &screen, const QString &phone,
                                 Done<CodeReply> done);
    // A new password for a forgotten one, with the phone and its code.
    static void resetForgottenPassword(kit::KQBaseViewContrller &screen, const QString &phone,
                                       const QString &code, const QString &password, Done<ResultReply> done);
    // The signed-in user's new password.
    static void changePassword(kit::KQBaseViewContrller &screen, const QString &password,
                               Done<ResultReply> done);

    // The profile filled in at once, on the form path; the stored token is added when there is one.
    static void submitProfile(kit::KQBaseViewContrller &screen, const QVariantMap &fields,
                              Done<ResultReply> done);
    // Profile values saved on the shared tool, so that the answer comes even after the screen is gone; the
    // stored token is added when there is one.
    static void saveProfile(const QVariantMap &fields, Done<StatusReply> done);
    // The signed-in user's nickname saved on `tool`, with the stored token as it stands.
    static void saveNickName(kit::DownLoadTools &tool, const QString &nickName, QObject &context,
                             Done<StatusReply> done);
    // The stored avatar's key saved on the shared tool (as saveProfile), with the stored token as it stands.
    static void saveAvatar(const QString &key, Done<StatusReply> done);
    // The signed-in user's profile, on `tool`.
    static void fetchUserInfo(kit::DownLoadTools &tool, QObject &context, Done<UserInfoReply> done);

    // The questionnaire's answers as a profile update with `accessToken` (the shared tool); the reply is
    // not read.
    static void submitAnswers(const QVariantMap &answers, const QString &accessToken, QObject &context,
                              Done<StatusReply> done);
    // Whether a request was lost on the way (no reply, a server error, a body that is not JSON), so that
    // sending it again may help.
    static bool isLostOnTheWay(const kit::ApiReply &reply);
};

} // namespace velunto::account
