/*
 * Serves the sandbox's account endpoints: logging in by password for a one-time code, exchanging
 * that code for tokens, SMS codes for sign-up and password reset, registration, password recovery
 * and change, and reading and updating the profile. registerRoutes binds each path to a member.
 * Every handler first checks either the client credentials or an access token. Where a password is
 * hashed, the reply carries a function that does only the hashing and returns a second function
 * that does the store reads and writes. Login attempts share m_loginThrottle: admit before the
 * check, finished after it, and forget after a verified reset code.
 */
#include "server/AccountHandlers.h"

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/ClientCredentials.h"
#include "server/Database.h"
#include "server/ObjectStore.h"
#include "server/RandomText.h"
#include "server/Router.h"
#include "server/SmsCodes.h"
#include "server/TokenStore.h"
#include "server/UploadTokenScrambler.h"
#include "server/UserStore.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>

namespace velunto::sandbox {

namespace {

// Both bounds are inclusive and count QString UTF-16 units, so a 6-character password passes and a
// 65-character one is refused, though the refusal text names only the minimum.
constexpr int kMinPasswordLength = 6;
constexpr int kMaxPasswordLength = 64;
// Applied after trimming, so "  小明  " counts as 2.
constexpr int kMaxNickNameLength = 20;

// Each flow passes the same purpose string to both issue and verify, so a code requested through
// one flow is checked under that flow's purpose.
const QString kRegisterPurpose = QStringLiteral("register");
const QString kResetPurpose = QStringLiteral("reset");

bool isPhoneNumber(const QString &text)
{
    // Exactly 11 digits with a leading 1: "13800000000" matches, but "+8613800000000" and 10-digit
    // numbers do not.
    static const QRegularExpression phone(QStringLiteral("^1[0-9]{10}$"));
    return phone.match(text).hasMatch();
}

bool isAcceptablePassword(const QString &password)
{
    return password.size() >= kMinPasswordLength && password.size() <= kMaxPasswordLength;
}

// The OAuth-style error body with status 400, used only by accessToken; the other handlers answer
// with ApiReply::refusal.
ApiReply oauthError(const QString &error, const QString &message)
{
    return ApiReply::json(QJsonObject{{"error", error}, {"errMessage", message}}, 400);
}

// The only values age_block may take; anything else is refused before the profile is touched.
const QStringList &ageBlocks()
{
    static const QStringList blocks{"less18",      "19between21", "22between24", "25between27", "28between30",
                                    "31between33", "34between36", "37between40", "41between45", "higher45"};
    return blocks;
}

} // namespace

AccountHandlers::AccountHandlers(Database &db, UserStore &users, TokenStore &tokens, SmsCodes &smsCodes,
                                 const ClientCredentials &credentials)
    : m_db(db), m_users(users), m_tokens(tokens), m_smsCodes(smsCodes),
      m_credentials(credentials), m_standInPassword{QByteArray::fromHex(RandomText::hex(16).toLatin1()),
                                                    QByteArray(32, '\0')}
{
}

// Only /site/login is limited to the secure transport. User info accepts GET as well as POST, and
// every other route accepts POST only.
void AccountHandlers::registerRoutes(Router &router)
{
    const QSet<QByteArray> post{"POST"};
    const QSet<QByteArray> getOrPost{"GET", "POST"};
    router.add(
        "/site/login", post, [this](const ApiRequest &r) { return login(r); }, Router::Transport::SecureOnly);
    router.add("/site/GetAccessToken", post, [this](const ApiRequest &r) { return accessToken(r); });
    router.add("/ShortMessage/Reg", post, [this](const ApiRequest &r) { return registrationCode(r); });
    router.add("/site/Registered", post, [this](const ApiRequest &r) { return registration(r); });
    router.add("/ShortMessage/ForgetPassword", post, [this](const ApiRequest &r) { return recoveryCode(r); });
    router.add("/User/ForgetPassword", post, [this](const ApiRequest &r) { return recovery(r); });
    router.add("/User/ResetPassword", post, [this](const ApiRequest &r) { return passwordChange(r); });
    router.add("/User/GetUserInfo", getOrPost, [this](const ApiRequest &r) { return userInfo(r); });
    router.add("/User/Perfect", post, [this](const ApiRequest &r) { return profileUpdate(r); });
}

// First half of the code flow: a correct password earns a one-time code, which the client then
// redeems at /site/GetAccessToken.
ApiReply AccountHandlers::login(const ApiRequest &request)
{
    if (!m_credentials.accepts(request))
        return ApiReply::invalidClient();
    if (request.field("response_type") != QLatin1String("code"))
        return ApiReply::refusal(QStringLiteral("不支持的授权方式"));
    const QString phone = request.field("username");
    const QString password = request.field("password");
    if (phone.isEmpty() || password.isEmpty())
        return ApiReply::refusal(QStringLiteral("请输入手机号和密码"));
    const std::optional<UserStore::StoredPassword> account = m_users.storedPassword(phone);
    // What the request log says of the check: the phone's tries and checks in progress when it was admitted.
    QJsonObject check{{"stand_in", true}};
    // Only phones with an account are throttled, so a refusal from the throttle never happens for
    // an unknown phone.
    if (account) {
        const LoginThrottle::Admission admission = m_loginThrottle.admit(phone);
        if (!admission.refusal.isEmpty())
            return ApiReply::refusal(admission.refusal);
        // Replaces the stand_in note, so the log shows whether a real account was checked.
        check = QJsonObject{{"tries_left", admission.triesLeft}, {"in_flight", admission.inProgress}};
    }
    ApiReply reply;
    // A phone without an account has a stand-in hashed all the same, so its answer takes as long as a wrong
    // password's and does not tell which phones have one.
    const UserStore::PasswordHash against = account ? account->stored : m_standInPassword;
    // Everything is captured by value, because both functions outlive the request object.
    reply.offThread = [this, account, against, phone, password, check]() -> std::function<ApiReply()> {
        const bool matches = UserStore::matches(against, password);
        // The inner function only reads `matches`, so the password itself is not captured past the
        // hashing step.
        return [this, account, matches, phone, check] {
            // An unknown phone gets the same wrong-password text as a real one, and never reaches
            // the throttle's finished call.
            ApiReply answer = account ? finishLogin(*account, phone, matches)
                                      : ApiReply::refusal(QStringLiteral("手机号或密码错误"));
            answer.logNotes.insert("login_check", check);
            return answer;
        };
    };
    return reply;
}

ApiReply AccountHandlers::finishLogin(const UserStore::StoredPassword &account, const QString &phone,
                                      bool matches)
{
    // A password changed while this one was checked ended every login of the old one: this one too.
    const std::optional<UserStore::StoredPassword> current = m_users.storedPassword(phone);
    // The account is read again: if the user or salt changed while hashing (for example,
    // changePassword ran in between), even a matching password is refused.
    const bool accepted = matches && current && current->userId == account.userId &&
                          current->stored.salt == account.stored.salt;
    // Called for every admitted attempt, accepted or not, to balance the earlier admit.
    m_loginThrottle.finished(phone, accepted);
    if (!accepted) {
        // The attempt that locks the phone says so.
        const QString locked = m_loginThrottle.lockRefusal(phone);
        return ApiReply::refusal(locked.isEmpty() ? QStringLiteral("手机号或密码错误") : locked);
    }
    // A single-use code that accessToken redeems for the access token.
    return ApiReply::success(QJsonObject{{"code", m_tokens.issueCode(account.userId)}});
}

ApiReply AccountHandlers::accessToken(const ApiRequest &request)
{
    if (!m_credentials.accepts(request))
        return ApiReply::invalidClient();
    if (request.field("grant_type") != QLatin1String("authorization_code"))
        return oauthError("unsupported_grant_type", QStringLiteral("不支持的授权方式"));
    // redeemCode yields the user only for a valid code; anything else is answered as
    // invalid_grant.
    const std::optional<qint64> userId = m_tokens.redeemCode(request.field("code"));
    if (!userId)
        return oauthError("invalid_grant", QStringLiteral("授权码无效或已过期"));

    // The reply joins the user's login fields with the access token, its lifetime and the
    // scrambled upload token.
    QJsonObject reply = m_users.loginFields(*userId);
    reply.insert("access_token", m_tokens.issueAccessToken(*userId));
    reply.insert("token_type", "Bearer");
    reply.insert("expires_in", TokenStore::kAccessTokenLifetime);
    reply.insert("qiniuToken", UploadTokenScrambler::scramble(m_tokens.issueUploadToken(*userId)));
    return ApiReply::json(reply);
}

ApiReply AccountHandlers::issueSmsCode(const QString &phone, const QString &purpose)
{
    // SmsCodes may refuse to issue (its own text is passed on), and then no code is made.
    const SmsCodes::Issued issued = m_smsCodes.issue(phone, purpose);
    if (!issued.refusal.isEmpty())
        return ApiReply::refusal(issued.refusal);
    // The code goes to the phone (here: the request log), never into the reply.
    ApiReply reply = ApiReply::success(QJsonObject{});
    reply.logNotes.insert("sms_code", issued.code);
    return reply;
}

ApiReply AccountHandlers::registrationCode(const ApiRequest &request)
{
    if (!m_credentials.accepts(request))
        return ApiReply::invalidClient();
    const QString phone = request.field("tel");
    if (!isPhoneNumber(phone))
        return ApiReply::refusal(QStringLiteral("请填写正确的手机号"));
    // Sign-up codes are refused for registered phones; recoveryCode does the reverse.
    if (m_users.idForPhone(phone))
        return ApiReply::refusal(QStringLiteral("该手机号已注册"));
    return issueSmsCode(phone, kRegisterPurpose);
}

ApiReply AccountHandlers::registration(const ApiRequest &request)
{
    if (!m_credentials.accepts(request))
        return ApiReply::invalidClient();
    const QString phone = request.field("tel");
    const QString password = request.field("password");
    if (!isPhoneNumber(phone))
        return ApiReply::refusal(QStringLiteral("请填写正确的手机号"));
    if (!isAcceptablePassword(password))
        return ApiReply::refusal(QStringLiteral("密码长度不能小于6位"));
    if (m_users.idForPhone(phone))
        return ApiReply::refusal(QStringLiteral("该手机号已注册"));
    // Runs only after the phone, password and duplicate checks pass.
    const SmsCodes::Check check = m_smsCodes.verify(phone, kRegisterPurpose, request.field("messageCode"));
    if (check != SmsCodes::Check::Accepted)
        return ApiReply::refusal(SmsCodes::refusalText(check));
    ApiReply reply;
    reply.offThread = [this, phone, password]() -> std::function<ApiReply()> {
        UserStore::NewUser user;
        user.phone = phone;
        // A fresh hash is made in the outer function, before any store write.
        user.passwordHash = UserStore::newPasswordHash(password);
        user.tags = QJsonArray{"user", "new_user"};
        return [this, user] {
            // A failed create answers with a generic refusal rather than an error status.
            if (!m_users.create(user))
                return ApiReply::refusal(QStringLiteral("注册失败，请稍后再试"));
            return ApiReply::successResult(QStringLiteral("注册成功"));
        };
    };
    return reply;
}

ApiReply AccountHandlers::recoveryCode(const ApiRequest &request)
{
    if (!m_credentials.accepts(request))
        return ApiReply::invalidClient();
    const QString phone = request.field("tel");
    if (!isPhoneNumber(phone))
        return ApiReply::refusal(QStringLiteral("请输入正确的手机号码"));
    if (!m_users.idForPhone(phone))
        return ApiReply::refusal(QStringLiteral("该手机号尚未注册"));
    return issueSmsCode(phone, kResetPurpose);
}

ApiReply AccountHandlers::recovery(const ApiRequest &request)
{
    if (!m_credentials.accepts(request))
        return ApiReply::invalidClient();
    const QString phone = request.field("tel");
    const QString password = request.field("password");
    // This checks the password before the phone and code, unlike registration.
    if (!isAcceptablePassword(password))
        return ApiReply::refusal(QStringLiteral("密码长度不能小于6位"));
    const std::optional<qint64> userId = m_users.idForPhone(phone);
    // An unknown phone gets the same text as a code never asked for, not a "not registered"
    // message.
    if (!userId)
        return ApiReply::refusal(SmsCodes::refusalText(SmsCodes::Check::NotAsked));
    const SmsCodes::Check check = m_smsCodes.verify(phone, kResetPurpose, request.field("messageCode"));
    if (check != SmsCodes::Check::Accepted)
        return ApiReply::refusal(SmsCodes::refusalText(check));
    // The code proves the phone: its wrong logins no longer lock it.
    m_loginThrottle.forget(phone);
    // Logging in again with the new password is required, since changePassword revokes all logins.
    return changePassword(*userId, password, QStringLiteral("密码重置成功，请重新登录"));
}

ApiReply AccountHandlers::passwordChange(const ApiRequest &request)
{
    // Authenticated by access token alone; the current password is not asked for.
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const QString password = request.field("newPassword");
    if (!isAcceptablePassword(password))
        return ApiReply::refusal(QStringLiteral("密码长度不能小于6位"));
    return changePassword(*userId, password, QStringLiteral("密码修改成功"));
}

// Shared by recovery and passwordChange; only the success text differs.
ApiReply AccountHandlers::changePassword(qint64 userId, const QString &password, const QString &result)
{
    ApiReply reply;
    reply.offThread = [this, userId, password, result]() -> std::function<ApiReply()> {
        const UserStore::PasswordHash passwordHash = UserStore::newPasswordHash(password);
        return [this, userId, passwordHash, result] {
            // The hash is stored before the logins are revoked, so a login finishing after this
            // sees the new salt and is refused by finishLogin.
            m_users.setPasswordHash(userId, passwordHash);
            // Every login of the old password ends, the one that asked included: its access tokens, the
            // codes not yet exchanged for one and the upload tokens.
            m_tokens.revokeLogins(userId);
            return ApiReply::successResult(result);
        };
    };
    return reply;
}

ApiReply AccountHandlers::userInfo(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    // The profile is wrapped in a one-element array.
    return ApiReply::success(QJsonArray{m_users.profile(*userId)});
}

ApiReply AccountHandlers::profileUpdate(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();

    // Check every field first, so a bad one leaves the profile as it was.
    QList<QPair<QString, QString>> changes;
    // A field that is absent is left unchanged. A nick name that is present but blank after
    // trimming is refused.
    if (const auto nickName = request.findField("nick_name")) {
        const QString trimmed = nickName->trimmed();
        if (trimmed.isEmpty() || trimmed.size() > kMaxNickNameLength)
            return ApiReply::refusal(QStringLiteral("昵称长度应为1到20个字"));
        changes.append({"nick_name", trimmed});
    }
    if (const auto avatar = request.findField("avatar")) {
        // The avatar must name a stored object that this user may use.
        if (!ObjectStore::isUsableBy(m_db, *avatar, *userId))
            return ApiReply::refusal(QStringLiteral("头像图片不存在"));
        changes.append({"avatar", *avatar});
    }
    if (const auto sex = request.findField("sex")) {
        if (*sex != QLatin1String("M") && *sex != QLatin1String("W"))
            return ApiReply::refusal(QStringLiteral("性别不正确"));
        changes.append({"sex", *sex});
    }
    if (const auto ageBlock = request.findField("age_block")) {
        if (!ageBlocks().contains(*ageBlock))
            return ApiReply::refusal(QStringLiteral("年龄段不正确"));
        changes.append({"age_block", *ageBlock});
    }
    if (const auto identity = request.findField("identity")) {
        static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9_]{1,20}$"));
        if (!code.match(*identity).hasMatch())
            return ApiReply::refusal(QStringLiteral("职业不正确"));
        changes.append({"identity", *identity});
    }
    if (const auto location = request.findField("location")) {
        static const QRegularExpression code(QStringLiteral("^[0-9]{1,12}$"));
        if (!code.match(*location).hasMatch())
            return ApiReply::refusal(QStringLiteral("地区不正确"));
        // The region's text is looked up by its code.
        const QVariant writing =
            m_db.value(QStringLiteral("SELECT writing FROM regions WHERE code = ?"), {*location});
        changes.append({"location", *location});
        // With no regions row, the code stands in for the text: "110000" is stored as both
        // location and location_writing.
        changes.append({"location_writing", writing.isValid() ? writing.toString() : *location});
    }
    if (const auto birthday = request.findField("birthday")) {
        // Strict format: "2000-02-03" passes, but "2000-2-3" and "2000-02-30" fail.
        if (!QDate::fromString(*birthday, QStringLiteral("yyyy-MM-dd")).isValid())
            return ApiReply::refusal(QStringLiteral("生日不正确"));
        changes.append({"birthday", *birthday});
    }
    // A request with none of the known fields is refused rather than answered as saved.
    if (changes.isEmpty())
        return ApiReply::refusal(QStringLiteral("没有要保存的内容"));
    // One write per column, in the order checked, and only after every field has passed.
    for (const auto &[column, value] : changes)
        m_users.setProfileField(*userId, column, value);
    return ApiReply::successResult(QStringLiteral("保存成功"));
}

} // namespace velunto::sandbox
