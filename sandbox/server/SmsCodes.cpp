#include "server/SmsCodes.h"

#include "server/Database.h"
#include "server/RandomText.h"
#include "server/SandboxClock.h"

#include <QSqlQuery>

#include <cstdio>

namespace velunto::sandbox {

SmsCodes::SmsCodes(Database &db) : m_db(db) {}

QString SmsCodes::issue(const QString &phone, const QString &purpose)
{
    const QString code = RandomText::digits(6);
    const qint64 now = SandboxClock::now();
    m_db.run(QStringLiteral("UPDATE sms_codes SET used = 1 WHERE phone = ? AND purpose = ?"),
             {phone, purpose});
    m_db.run(QStringLiteral("INSERT INTO sms_codes (phone, purpose, code, expires_at, created_at)"
                            " VALUES (?, ?, ?, ?, ?)"),
             {phone, purpose, code, now + kLifetime, now});
    std::fprintf(stderr, "[sms] %s -> %s (%s)\n", qPrintable(phone), qPrintable(code), qPrintable(purpose));
    std::fflush(stderr);
    return code;
}

bool SmsCodes::verify(const QString &phone, const QString &purpose, const QString &code)
{
    QSqlQuery query = m_db.run(QStringLiteral("SELECT id, code, expires_at, attempts FROM sms_codes"
                                              " WHERE phone = ? AND purpose = ? AND used = 0"
                                              " ORDER BY id DESC LIMIT 1"),
                               {phone, purpose});
    if (!query.next())
        return false;
    const qint64 id = query.value(0).toLongLong();
    if (query.value(2).toLongLong() <= SandboxClock::now() || query.value(3).toInt() >= kMaxAttempts)
        return false;
    if (query.value(1).toString() != code) {
        m_db.run(QStringLiteral("UPDATE sms_codes SET attempts = attempts + 1 WHERE id = ?"), {id});
        return false;
    }
    m_db.run(QStringLiteral("UPDATE sms_codes SET used = 1 WHERE id = ?"), {id});
    return true;
}

std::optional<QString> SmsCodes::latest(const QString &phone)
{
    const QVariant code = m_db.value(
        QStringLiteral("SELECT code FROM sms_codes WHERE phone = ? ORDER BY id DESC LIMIT 1"), {phone});
    if (!code.isValid())
        return std::nullopt;
    return code.toString();
}

} // namespace velunto::sandbox
