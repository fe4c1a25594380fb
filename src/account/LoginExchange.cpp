/*
 * Runs a login as two chained requests and stores the result. start sends the phone and password,
 * and loginReplied either turns the reply into a one-time code or ends the run. The code's token
 * request leads to tokenReplied, which checks for the access token before anything is written,
 * then stores the reply, registers the push tags and signs the user in. Every path ends in finish,
 * which clears the running flag and the password and runs the completion at most once. m_run ties
 * each reply to the run that sent it.
 */
#include "LoginExchange.h"

#include "AccountApi.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushClient.h"

#include <algorithm>

namespace velunto::account {

namespace {

// The number of characters restoreUploadToken moves from the front of the reversed text to its
// end.
constexpr int kUploadTokenShift = 8;

const QString kServerDataError = QStringLiteral("服务器数据出错");
const QString kNetworkError = QStringLiteral("网络连接失败");
const QString kTokenMissing = QStringLiteral("用户token缺失");

// Stored in place of the password: only its presence says that a login is stored.
const QString kPasswordMarker = QStringLiteral("1");

QStringList tagsOf(const QVariant &value)
{
    // Only a list or a string list yields tags; any other type, including a single string, gives
    // none.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return {};
    QStringList tags;
    for (const QVariant &tag : value.toList())
        tags.append(foundation::stringValue(tag));
    tags.removeDuplicates();
    return tags;
}

} // namespace

LoginExchange::LoginExchange(NullValues nullValues, QObject *parent)
    : QObject(parent), m_nullValues(nullValues)
{
}

bool LoginExchange::isInFlight()
{
    return AccountApi::isLoginInFlight();
}

QString LoginExchange::restoreUploadToken(const QString &scrambled)
{
    // Example: "abcdefghij" (10 characters) reverses to "jihgfedcba"; mid(8) is "ba" and left(8)
    // is "jihgfedc", giving "bajihgfedc".
    if (scrambled.size() <= kUploadTokenShift)
        return {};
    QString reversed(scrambled.size(), QChar());
    std::reverse_copy(scrambled.cbegin(), scrambled.cend(), reversed.begin());
    return reversed.mid(kUploadTokenShift) + reversed.left(kUploadTokenShift);
}

void LoginExchange::storeTokenReply(const QVariantMap &tokenReply, NullValues nullValues)
{
    auto &defaults = foundation::UserDefaults::standard();
    for (auto it = tokenReply.cbegin(); it != tokenReply.cend(); ++it) {
        const QString &key = it.key();
        const QVariant &value = it.value();
        // The tags are not stored; tokenReplied hands them to the push client instead.
        if (key == kit::keys::kTag)
            continue;
        if (key == kit::keys::kQiniuToken) {
            // A token that cannot be restored would only fail the uploads it signs.
            const QString token =
                value.typeId() == QMetaType::QString ? restoreUploadToken(value.toString()) : QString();
            if (token.isEmpty())
                defaults.removeObjectForKey(key);
            else
                defaults.setObject(key, token);
        } else if (value.isNull()) {
            // With Skip, the value already stored under the key stays.
            if (nullValues == NullValues::Remove)
                defaults.removeObjectForKey(key);
        } else {
            defaults.setObject(key, value);
        }
    }
}

void LoginExchange::start(const QString &phone, const QString &password, Completion completion)
{
    m_phone = phone;
    m_password = password;
    m_completion = std::move(completion);
    m_running = true;
    // Each start takes a new run number, so a reply from an earlier or cancelled run finds m_run
    // moved on and is dropped.
    AccountApi::logIn(phone, password, *this, [this, run = ++m_run](const CodeReply &login) {
        if (run == m_run)
            loginReplied(login);
    });
}

void LoginExchange::cancel()
{
    // Moving the counter is what silences replies already on their way.
    ++m_run;
    m_running = false;
    m_password.clear();
    m_completion = {};
}

void LoginExchange::loginReplied(const CodeReply &login)
{
    if (login.reply.isNetworkFailure()) {
        finish(Outcome::Failed, kNetworkError);
        return;
    }
    if (!login.reply.isStatusTrue()) {
        const QString message = login.reply.errMessage();
        // The server's own message is preferred; an empty one falls back to the generic data
        // error.
        finish(Outcome::Refused, message.isEmpty() ? kServerDataError : message);
        return;
    }
    const QString code = login.value.value_or(QString());
    if (code.isEmpty()) {
        finish(Outcome::Refused, kServerDataError);
        return;
    }
    // Captures the current run without moving it, because the token request belongs to the same
    // run as the login.
    AccountApi::fetchToken(code, *this, [this, run = m_run](const TokenReply &token) {
        if (run != m_run)
            return;
        if (token.reply.isNetworkFailure())
            finish(Outcome::Failed, kNetworkError);
        else
            tokenReplied(token.value.value_or(QVariantMap()));
    });
}

void LoginExchange::tokenReplied(const QVariantMap &tokenReply)
{
    if (foundation::stringValue(tokenReply, kit::keys::kAccessToken).isEmpty()) {
        finish(Outcome::TokenMissing, kTokenMissing);
        return;
    }
    // The reply is stored before the alias is read, so an alias key in this reply is the one
    // registered.
    storeTokenReply(tokenReply, m_nullValues);

    auto &defaults = foundation::UserDefaults::standard();
    services::PushClient::shared().setTagsWithAlias(tagsOf(tokenReply.value(kit::keys::kTag)),
                                                    defaults.stringForKey(kit::keys::kAlias));
    defaults.setObject(kit::keys::kMyName, m_phone);
    defaults.setObject(kit::keys::kPassword, kPasswordMarker);
    defaults.synchronize();
    // The user is signed in before the completion runs, so a screen closed from the completion
    // already sees the user signed in.
    kit::KQUser::share()->setIsLogin(true);
    finish(Outcome::Stored, QString(), tokenReply);
}

void LoginExchange::finish(Outcome outcome, const QString &message, const QVariantMap &tokenReply)
{
    m_running = false;
    m_password.clear();
    // The completion may end this object's owner.
    const Completion completion = std::exchange(m_completion, {});
    if (completion)
        completion(outcome, message, tokenReply);
}

} // namespace velunto::account
