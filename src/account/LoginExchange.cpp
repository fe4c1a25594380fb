#include "LoginExchange.h"

#include "kit/ConfigKeys.h"
#include "kit/DefaultsKeys.h"
#include "kit/DownLoadTools.h"
#include "kit/KQUser.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PushClient.h"

#include <algorithm>

namespace velunto::account {

namespace {

const QString kLoginPath = QStringLiteral("/site/login");
const QString kTokenPath = QStringLiteral("/site/GetAccessToken");
constexpr int kUploadTokenShift = 8;

const QString kServerDataError = QStringLiteral("服务器数据出错");
const QString kNetworkError = QStringLiteral("网络连接失败");
const QString kTokenMissing = QStringLiteral("用户token缺失");

// Stored in place of the password: only its presence says that a login is stored.
const QString kPasswordMarker = QStringLiteral("1");

QStringList tagsOf(const QVariant &value)
{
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
    const QList<net::HttpRequestInfo> requests = kit::DownLoadTools::share()->manager()->requests();
    return std::any_of(requests.cbegin(), requests.cend(), [](const net::HttpRequestInfo &request) {
        const QString path = request.url.path();
        return path.contains(kLoginPath) || path.contains(kTokenPath);
    });
}

QString LoginExchange::restoreUploadToken(const QString &scrambled)
{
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
    const quint64 run = ++m_run;
    QVariantMap form = kit::clientCredentials();
    form.insert(QVariantMap{{QStringLiteral("grant_type"), QStringLiteral("client_credentials")},
                            {QStringLiteral("authorized"), QStringLiteral("yes")},
                            {QStringLiteral("response_type"), QStringLiteral("code")},
                            {QStringLiteral("state"), QStringLiteral("xyz")},
                            {QStringLiteral("username"), phone},
                            {QStringLiteral("password"), password}});
    kit::DownLoadTools::share()->postJsonDataWithUrlStr(
        kit::setting(kit::config::kSecureApiBase) + kLoginPath, form,
        [this, run](quint64, const QVariant &reply) {
            if (run == m_run)
                loginReplied(reply);
        },
        [this, run](quint64, const net::HttpResult &) {
            if (run == m_run)
                finish(Outcome::Failed, kNetworkError);
        },
        *this);
}

void LoginExchange::cancel()
{
    ++m_run;
    m_running = false;
    m_password.clear();
    m_completion = {};
}

void LoginExchange::loginReplied(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap) {
        finish(Outcome::Refused, kServerDataError);
        return;
    }
    const QVariantMap replyMap = reply.toMap();
    if (!foundation::boolValue(replyMap, QStringLiteral("status"))) {
        const QString message = foundation::stringValue(replyMap, QStringLiteral("errMessage"));
        finish(Outcome::Refused, message.isEmpty() ? kServerDataError : message);
        return;
    }
    const QString code = foundation::stringValue(foundation::mapValue(replyMap, QStringLiteral("data")),
                                                 QStringLiteral("code"));
    if (code.isEmpty()) {
        finish(Outcome::Refused, kServerDataError);
        return;
    }
    QVariantMap form = kit::clientCredentials();
    form.insert(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.insert(QStringLiteral("code"), code);
    kit::DownLoadTools::share()->postJsonDataWithUrlStr(
        kit::setting(kit::config::kApiBase) + kTokenPath + QLatin1Char('?'), form,
        [this, run = m_run](quint64, const QVariant &tokenReply) {
            if (run == m_run)
                tokenReplied(tokenReply);
        },
        [this, run = m_run](quint64, const net::HttpResult &) {
            if (run == m_run)
                finish(Outcome::Failed, kNetworkError);
        },
        *this);
}

void LoginExchange::tokenReplied(const QVariant &reply)
{
    const QVariantMap tokenReply = foundation::mapValue(reply);
    if (foundation::stringValue(tokenReply, kit::keys::kAccessToken).isEmpty()) {
        finish(Outcome::TokenMissing, kTokenMissing);
        return;
    }
    storeTokenReply(tokenReply, m_nullValues);

    auto &defaults = foundation::UserDefaults::standard();
    services::PushClient::shared().setTagsWithAlias(tagsOf(tokenReply.value(kit::keys::kTag)),
                                                    defaults.stringForKey(kit::keys::kAlias));
    defaults.setObject(kit::keys::kMyName, m_phone);
    defaults.setObject(kit::keys::kPassword, kPasswordMarker);
    defaults.synchronize();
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
