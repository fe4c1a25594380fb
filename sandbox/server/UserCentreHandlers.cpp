/*
 * Answers the user-centre paths. Each handler maps the access token to a user through TokenStore,
 * then reads or changes that user's rows. Money is kept as integer fen and shown as yuan text by
 * fenText, and times are shown at a fixed UTC+8 offset from the sandbox clock. Withdrawal and
 * sign-in each run their read and write inside one transaction, committing on every exit. The
 * sign-in calendar is rebuilt from the sign_ins rows on each request, projecting rewards for
 * unsigned future days.
 */
#include "server/UserCentreHandlers.h"

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/ClientCredentials.h"
#include "server/Database.h"
#include "server/ObjectStore.h"
#include "server/PageNumber.h"
#include "server/Router.h"
#include "server/SandboxClock.h"
#include "server/TokenStore.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>
#include <QTimeZone>

namespace velunto::sandbox {

namespace {

// A fixed offset, so no time-zone database or daylight-saving rule can change the day.
constexpr int kChinaOffsetSeconds = 8 * 3600;
// Day keys in this format sort as text in date order, which the month range query relies on.
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

QString fenText(qint64 fen)
{
    // The sign is kept apart so the remainder is formatted from a non-negative value: -1205 gives
    // "-12.05" and 7 gives "0.07".
    const QString sign = fen < 0 ? QStringLiteral("-") : QString();
    fen = qAbs(fen);
    return sign + QString::number(fen / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(fen % 100, 2, 10, QLatin1Char('0'));
}

QDateTime chinaTime(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::OffsetFromUTC, kChinaOffsetSeconds);
}

ApiReply siteHome()
{
    // Built once, on the first call, and reused for every request after.
    static const QByteArray page =
        QStringLiteral(
            "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width\"><title>Velunto</title></head>"
            "<body style=\"font-family:sans-serif;margin:24px;color:#303030\">"
            "<h1 style=\"color:#30C1DC\">Velunto 兼职</h1>"
            "<p>利用碎片时间完成小任务，轻松赚取零花钱。</p>"
            "<ul><li>海量任务，随时可做</li><li>审核迅速，提现到账</li><li>每日签到，领取Velunto币</li></ul>"
            "<p>客服QQ：800012345</p></body></html>")
            .toUtf8();
    return ApiReply::bytes(page, "text/html; charset=utf-8");
}

} // namespace

UserCentreHandlers::UserCentreHandlers(Database &db, TokenStore &tokens, const ClientCredentials &credentials)
    : m_db(db), m_tokens(tokens), m_credentials(credentials)
{
}

void UserCentreHandlers::registerRoutes(Router &router)
{
    router.add("/User/GetUserBonus", {"GET", "POST"}, [this](const ApiRequest &r) { return userBonus(r); });
    router.add("/User/UserWithdraw", {"GET", "POST"},
               [this](const ApiRequest &r) { return userWithdraw(r); });
    router.add("/User/BindAlipay", {"POST"}, [this](const ApiRequest &r) { return bindAlipay(r); });
    router.add("/User/WithdrawRecordList", {"GET", "POST"},
               [this](const ApiRequest &r) { return withdrawRecordList(r); });
    router.add("/User/RegistrationInfo", {"POST"},
               [this](const ApiRequest &r) { return registrationInfo(r); });
    router.add("/User/Registration", {"POST"}, [this](const ApiRequest &r) { return registration(r); });
    router.add("/Setup/GetVeluntoInfo", {"POST"}, [this](const ApiRequest &r) { return veluntoInfo(r); });
    router.add("/Setup/Feedback", {"POST"}, [this](const ApiRequest &r) { return feedback(r); });
    // The operator's web site that the about page opens.
    for (const char *path : {"/site", "/site/"})
        router.add(path, {"GET"}, [](const ApiRequest &) { return siteHome(); });
}

QDate UserCentreHandlers::chinaToday()
{
    return chinaTime(SandboxClock::now()).date();
}

ApiReply UserCentreHandlers::userBonus(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT balance_fen, coins, alipay_user FROM users WHERE id = ?"), {*userId});
    // A token whose user row is gone is answered as an invalid token.
    if (!query.next())
        return ApiReply::invalidToken();
    // bindStatus is true once a payment account is stored, for example by bindAlipay.
    const bool bound = !query.value(2).toString().isEmpty();
    return ApiReply::success(QJsonArray{QJsonObject{{"bonus", fenText(query.value(0).toLongLong())},
                                                    {"point", QString::number(query.value(1).toLongLong())},
                                                    {"bindStatus", bound}}});
}

ApiReply UserCentreHandlers::userWithdraw(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    // The balance read and the zeroing below share this transaction. Every return after this point
    // commits first, so none leaves the transaction open.
    m_db.transaction();
    QSqlQuery query = m_db.run(
        QStringLiteral("SELECT balance_fen, alipay_name, alipay_user FROM users WHERE id = ?"), {*userId});
    if (!query.next()) {
        m_db.commit();
        return ApiReply::invalidToken();
    }
    const qint64 fen = query.value(0).toLongLong();
    const QString account = query.value(2).toString();
    QString refusal;
    // The account is checked before the balance, so an unbound user with no balance is told to
    // bind first.
    if (account.isEmpty())
        refusal = QStringLiteral("请先绑定支付宝账号");
    else if (fen <= 0)
        refusal = QStringLiteral("余额不足");
    if (!refusal.isEmpty()) {
        m_db.commit();
        return ApiReply::refusal(refusal);
    }
    // The whole balance is withdrawn: a balance of 1205 fen inserts a record of 1205 with status
    // '1' and leaves the balance at 0.
    const QJsonObject record{{"desc", QStringLiteral("余额提现")}, {"account", account}};
    m_db.run(QStringLiteral("INSERT INTO withdrawals (user_id, amount_fen, status, created_at, record)"
                            " VALUES (?, ?, '1', ?, ?)"),
             {*userId, fen, SandboxClock::now(),
              QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact))});
    m_db.run(QStringLiteral("UPDATE users SET balance_fen = 0 WHERE id = ?"), {*userId});
    m_db.commit();
    return ApiReply::successResult(QStringLiteral("提现申请已提交"));
}

ApiReply UserCentreHandlers::bindAlipay(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const QString name = request.field("alipayname");
    const QString account = request.field("alipayuser");
    // Emptiness is judged on the trimmed text, but the values are stored as sent, surrounding
    // spaces included. The length limits count UTF-16 code units.
    if (name.trimmed().isEmpty())
        return ApiReply::refusal(QStringLiteral("请填写用户实名"));
    if (account.trimmed().isEmpty())
        return ApiReply::refusal(QStringLiteral("请填写支付宝账号"));
    if (name.size() > 50 || account.size() > 100)
        return ApiReply::refusal(QStringLiteral("姓名或账号过长"));
    m_db.run(QStringLiteral("UPDATE users SET alipay_name = ?, alipay_user = ? WHERE id = ?"),
             {name, account, *userId});
    return ApiReply::successResult(QStringLiteral("绑定成功"));
}

ApiReply UserCentreHandlers::withdrawRecordList(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const std::optional<int> page = PageNumber::read(request, QStringLiteral("pageNumber"));
    if (!page)
        return PageNumber::refusal();
    // Rows with the same created_at second are ordered by id, which keeps the order fixed from one
    // page to the next.
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT amount_fen, status, created_at, record, id FROM withdrawals"
                                " WHERE user_id = ? ORDER BY created_at DESC, id DESC"
                                " LIMIT ? OFFSET ?"),
                 {*userId, kRecordsPerPage, PageNumber::offset(*page, kRecordsPerPage)});
    QJsonArray records;
    while (query.next()) {
        const QJsonObject stored = QJsonDocument::fromJson(query.value(3).toString().toUtf8()).object();
        records.append(QJsonObject{
            {"id", query.value(4).toLongLong()},
            {"desc", stored.value("desc").toString(QStringLiteral("余额提现"))},
            {"amount", fenText(query.value(0).toLongLong())},
            {"apply_time",
             chinaTime(query.value(2).toLongLong()).toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
            {"status", query.value(1).toString().toInt()},
        });
    }
    return ApiReply::success(records);
}

bool UserCentreHandlers::isSignedOn(qint64 userId, const QDate &day)
{
    // A valid result from Database::value is taken as a stored row for that user and day.
    return m_db
        .value(QStringLiteral("SELECT 1 FROM sign_ins WHERE user_id = ? AND day = ?"),
               {userId, day.toString(kDayFormat)})
        .isValid();
}

int UserCentreHandlers::runEndingOn(qint64 userId, const QDate &day)
{
    int run = 0;
    // Walks back one day per query until it meets an unsigned day. An unsigned `day` gives 0, and
    // a run of n days costs n + 1 queries.
    for (QDate d = day; isSignedOn(userId, d); d = d.addDays(-1))
        ++run;
    return run;
}

QJsonObject UserCentreHandlers::monthRecord(qint64 userId)
{
    const QDate today = chinaToday();
    const QDate first(today.year(), today.month(), 1);
    QHash<QString, int> points;
    QSqlQuery query = m_db.run(
        QStringLiteral("SELECT day, points FROM sign_ins WHERE user_id = ? AND day >= ? AND day <= ?"),
        {userId, first.toString(kDayFormat), first.addDays(today.daysInMonth() - 1).toString(kDayFormat)});
    while (query.next())
        points.insert(query.value(0).toString(), query.value(1).toInt());

    const bool signedToday = points.contains(today.toString(kDayFormat));
    // The run up to yesterday is the base both for today's reward and for projecting later days.
    const int runBeforeToday = runEndingOn(userId, today.addDays(-1));
    QJsonArray monthData;
    for (int d = 1; d <= today.daysInMonth(); ++d) {
        const QDate date(today.year(), today.month(), d);
        const QString key = date.toString(kDayFormat);
        const bool signedDay = points.contains(key);
        int reward = 0;
        // Signed days show what was paid, and missed past days show the base reward of 5. Unsigned
        // days from today on are projected as if the user signed every day from today. With a
        // 2-day run before today, that gives 7 for today, 8 tomorrow, then 9, then 10 from then
        // on, since the reward caps at 10.
        if (signedDay)
            reward = points.value(key);
        else if (date >= today)
            reward = rewardAfterRun(runBeforeToday + int(today.daysTo(date)));
        else
            reward = rewardAfterRun(0);
        monthData.append(QJsonObject{
            {"registration", signedDay ? "yes" : "no"},
            {"todayPoint", QString::number(reward)},
            {"continuous", QString::number(signedDay ? runEndingOn(userId, date) : 0)},
        });
    }
    // When today is signed, it extends yesterday's run by one.
    const int continuous = signedToday ? runBeforeToday + 1 : runBeforeToday;
    const int todayPoint =
        signedToday ? points.value(today.toString(kDayFormat)) : rewardAfterRun(runBeforeToday);
    return QJsonObject{{"registration", signedToday ? "yes" : "no"},
                       {"continuous", QString::number(continuous)},
                       {"today", today.day()},
                       {"todayPoint", todayPoint},
                       {"monthData", monthData}};
}

ApiReply UserCentreHandlers::registrationInfo(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    return ApiReply::success(QJsonArray{monthRecord(*userId)});
}

ApiReply UserCentreHandlers::registration(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const QDate today = chinaToday();
    // The reward rests on the run ending yesterday: after 3 days it is 8, and after 5 or more it
    // is 10.
    const int reward = rewardAfterRun(runEndingOn(*userId, today.addDays(-1)));
    m_db.transaction();
    QSqlQuery insert =
        m_db.run(QStringLiteral("INSERT OR IGNORE INTO sign_ins (user_id, day, points, created_at)"
                                " VALUES (?, ?, ?, ?)"),
                 {*userId, today.toString(kDayFormat), reward, SandboxClock::now()});
    // Anything other than exactly one new row means the insert was ignored or failed. No coins are
    // added, and the user is told the day is already signed.
    if (!insert.isActive() || insert.numRowsAffected() != 1) {
        m_db.commit();
        return ApiReply::refusal(QStringLiteral("今天已经签到过了"));
    }
    // Coins are added only after the sign-in row is in, inside the same transaction.
    m_db.run(QStringLiteral("UPDATE users SET coins = coins + ? WHERE id = ?"), {reward, *userId});
    m_db.commit();
    // The reply is the calendar rebuilt after the insert, so today shows as signed.
    return ApiReply::success(QJsonArray{monthRecord(*userId)});
}

ApiReply UserCentreHandlers::veluntoInfo(const ApiRequest &request)
{
    // This path needs both client credentials and a valid token.
    if (!m_credentials.accepts(request))
        return ApiReply::invalidClient();
    if (!m_tokens.userForAccessToken(request.field("access_token")))
        return ApiReply::invalidToken();
    const QString record =
        m_db.value(QStringLiteral("SELECT record FROM about_info ORDER BY id LIMIT 1")).toString();
    // Text that is not a JSON object gives an empty object in the array.
    return ApiReply::success(QJsonArray{QJsonDocument::fromJson(record.toUtf8()).object()});
}

ApiReply UserCentreHandlers::feedback(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const QString content = request.field("content");
    if (content.isEmpty())
        return ApiReply::refusal(QStringLiteral("请填写您的意见或建议"));
    if (content.size() > kFeedbackLimit)
        return ApiReply::refusal(QStringLiteral("反馈内容不能超过200字"));
    const QString images = request.field("desc_image");
    // An empty field means no images, since splitting it would give one empty key. Keys are
    // separated by '|'.
    const QStringList keys = images.isEmpty() ? QStringList() : images.split(QLatin1Char('|'));
    if (keys.size() > 3)
        return ApiReply::refusal(QStringLiteral("最多三张图片"));
    for (const QString &key : keys) {
        // Each key must pass ObjectStore::isUsableBy for this user before anything is stored.
        if (!ObjectStore::isUsableBy(m_db, key, *userId))
            return ApiReply::refusal(QStringLiteral("图片未上传"));
    }
    // The image field is stored exactly as sent, not as the parsed key list.
    m_db.run(QStringLiteral("INSERT INTO feedback (user_id, phone_model, content, desc_image, created_at)"
                            " VALUES (?, ?, ?, ?, ?)"),
             {*userId, request.field("PhoneModel"), content, images, SandboxClock::now()});
    return ApiReply::success(QJsonArray{QStringLiteral("感谢您的反馈")});
}

} // namespace velunto::sandbox
