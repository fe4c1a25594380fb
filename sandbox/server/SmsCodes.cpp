/*
 * Issues and checks verification codes stored as rows of the sms_codes table, which it reads and
 * writes through Database. Issuing first passes the resend limits, which are counted per phone
 * across all purposes. It then marks the phone's earlier codes for that purpose used and inserts
 * the new row. verify looks only at the newest row for a phone and purpose, and refusalText turns
 * its outcome into reply text. Every time comes from SandboxClock, so the limits and expiry follow
 * that clock.
 */
#include "server/SmsCodes.h"

#include "server/Database.h"
#include "server/RandomText.h"
#include "server/SandboxClock.h"

#include <QSqlQuery>

#include <cstdio>

namespace velunto::sandbox {

SmsCodes::SmsCodes(Database &db) : m_db(db) {}

QString SmsCodes::resendRefusal(const QString &phone, qint64 now)
{
    // Counts codes of every purpose. With no row in the window MAX is NULL and reads as 0, which
    // the lastHour > 0 guard keeps from mattering.
    QSqlQuery recent = m_db.run(QStringLiteral("SELECT COUNT(*), MAX(created_at) FROM sms_codes"
                                               " WHERE phone = ? AND created_at > ?"),
                                {phone, now - kHour});
    if (!recent.next())
        return QString();
    const int lastHour = recent.value(0).toInt();
    const qint64 newest = recent.value(1).toLongLong();
    // For example, newest 1000 and now 1030 gives 1060 > 1030, so the text asks for 30 more
    // seconds. The cap below counts issued codes, so a sixth request within the hour is refused.
    if (lastHour > 0 && newest + kResendInterval > now)
        return QStringLiteral("验证码已发送，请%1秒后再试").arg(newest + kResendInterval - now);
    if (lastHour >= kMaxPerHour)
        return QStringLiteral("该手机号获取验证码过于频繁，请一小时后再试");
    return QString();
}

SmsCodes::Issued SmsCodes::issue(const QString &phone, const QString &purpose)
{
    const qint64 now = SandboxClock::now();
    if (const QString refusal = resendRefusal(phone, now); !refusal.isEmpty())
        return Issued{QString(), refusal};
    const QString code = RandomText::digits(6);
    // Marks the older codes used before the insert, so an earlier code for this phone and purpose
    // now reads as Used.
    m_db.run(QStringLiteral("UPDATE sms_codes SET used = 1 WHERE phone = ? AND purpose = ?"),
             {phone, purpose});
    m_db.run(QStringLiteral("INSERT INTO sms_codes (phone, purpose, code, expires_at, created_at)"
                            " VALUES (?, ?, ?, ?, ?)"),
             {phone, purpose, code, now + kLifetime, now});
    std::fprintf(stderr, "[sms] %s -> %s (%s)\n", qPrintable(phone), qPrintable(code), qPrintable(purpose));
    std::fflush(stderr);
    return Issued{code, QString()};
}

SmsCodes::Check SmsCodes::verify(const QString &phone, const QString &purpose, const QString &code)
{
    QSqlQuery query = m_db.run(QStringLiteral("SELECT id, code, expires_at, attempts, used FROM sms_codes"
                                              " WHERE phone = ? AND purpose = ? ORDER BY id DESC LIMIT 1"),
                               {phone, purpose});
    if (!query.next())
        return Check::NotAsked;
    const qint64 id = query.value(0).toLongLong();
    const QString sent = query.value(1).toString();
    const qint64 expiresAt = query.value(2).toLongLong();
    const int attempts = query.value(3).toInt();
    const bool used = query.value(4).toBool();
    // Releases the select's result before the updates below run through the same database.
    query.finish();
    if (used)
        return Check::Used;
    // Checked before the code itself, so after five wrong tries even the right code returns
    // TooManyAttempts.
    if (attempts >= kMaxAttempts)
        return Check::TooManyAttempts;
    if (expiresAt <= SandboxClock::now())
        return Check::Expired;
    if (sent != code) {
        m_db.run(QStringLiteral("UPDATE sms_codes SET attempts = attempts + 1 WHERE id = ?"), {id});
        return Check::Wrong;
    }
    m_db.run(QStringLiteral("UPDATE sms_codes SET used = 1 WHERE id = ?"), {id});
    return Check::Accepted;
}

QString SmsCodes::refusalText(Check check)
{
    switch (check) {
    case Check::Accepted:
        return QString();
    case Check::NotAsked:
        return QStringLiteral("请先获取验证码");
    case Check::Wrong:
        return QStringLiteral("验证码错误");
    case Check::Expired:
        return QStringLiteral("验证码已过期，请重新获取");
    case Check::Used:
        return QStringLiteral("验证码已使用，请重新获取");
    case Check::TooManyAttempts:
        return QStringLiteral("验证码错误次数过多，请重新获取");
    }
    // Reached only for a value that is none of the enum's members.
    return QString();
}

// Gives the newest code for the phone whatever its purpose and whether it is used or expired; an
// invalid value from the lookup means the phone has no row.
std::optional<QString> SmsCodes::latest(const QString &phone)
{
    const QVariant code = m_db.value(
        QStringLiteral("SELECT code FROM sms_codes WHERE phone = ? ORDER BY id DESC LIMIT 1"), {phone});
    if (!code.isValid())
        return std::nullopt;
    return code.toString();
}

} // namespace velunto::sandbox
