/*
 * Issues codes and tokens as random hex rows with an expiry on the sandbox clock. Lookups are
 * answered from a per-table in-memory map, filled on the first successful database hit.
 * revokeLogins clears both the rows and the map, so a revoked token stops working at once.
 */
#include "server/TokenStore.h"

#include "server/Database.h"
#include "server/RandomText.h"
#include "server/SandboxClock.h"

#include <QSqlQuery>

namespace velunto::sandbox {

TokenStore::TokenStore(Database &db) : m_db(db) {}

QString TokenStore::issueCode(qint64 userId)
{
    const QString code = RandomText::hex(20);
    m_db.run(QStringLiteral("INSERT INTO auth_codes (code, user_id, expires_at) VALUES (?, ?, ?)"),
             {code, userId, SandboxClock::now() + kCodeLifetime});
    return code;
}

std::optional<qint64> TokenStore::redeemCode(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT user_id, expires_at, used FROM auth_codes WHERE code = ?"), {code});
    if (!query.next())
        return std::nullopt;
    const qint64 userId = query.value(0).toLongLong();
    // Expiry is strict, so a code expiring at 1300 is refused at 1300.
    const bool usable = query.value(2).toInt() == 0 && query.value(1).toLongLong() > SandboxClock::now();
    // The code is marked used before the result is decided, so even an expired or already used
    // code cannot be tried again.
    m_db.run(QStringLiteral("UPDATE auth_codes SET used = 1 WHERE code = ?"), {code});
    if (!usable)
        return std::nullopt;
    return userId;
}

QString TokenStore::issueAccessToken(qint64 userId)
{
    return issue(QStringLiteral("access_tokens"), userId, kAccessTokenLifetime);
}

std::optional<qint64> TokenStore::userForAccessToken(const QString &token)
{
    return userFor(QStringLiteral("access_tokens"), token);
}

void TokenStore::revokeLogins(qint64 userId)
{
    // Codes are marked used rather than deleted; the tokens below are deleted.
    m_db.run(QStringLiteral("UPDATE auth_codes SET used = 1 WHERE user_id = ?"), {userId});
    for (const QString &table : {QStringLiteral("access_tokens"), QStringLiteral("upload_tokens")}) {
        // table is one of the two fixed names above.
        m_db.run(QStringLiteral("DELETE FROM %1 WHERE user_id = ?").arg(table), {userId});
        // The user's cached entries are removed too; otherwise the map would keep accepting the
        // deleted tokens until they expire.
        m_known[table].removeIf([userId](const auto &entry) { return entry.value().userId == userId; });
    }
}

QString TokenStore::issueUploadToken(qint64 userId)
{
    return issue(QStringLiteral("upload_tokens"), userId, kUploadTokenLifetime);
}

std::optional<qint64> TokenStore::userForUploadToken(const QString &token)
{
    return userFor(QStringLiteral("upload_tokens"), token);
}

QString TokenStore::issue(const QString &table, qint64 userId, qint64 lifetime)
{
    const QString token = RandomText::hex(20);
    // table is one of the two fixed names above.
    m_db.run(QStringLiteral("INSERT INTO %1 (token, user_id, expires_at) VALUES (?, ?, ?)").arg(table),
             {token, userId, SandboxClock::now() + lifetime});
    return token;
}

std::optional<qint64> TokenStore::userFor(const QString &table, const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    QHash<QString, KnownToken> &known = m_known[table];
    const auto found = known.constFind(token);
    if (found != known.constEnd()) {
        // A cached token is checked against the clock on every lookup. An expired one is dropped
        // and refused without asking the database.
        if (found->expiresAt > SandboxClock::now())
            return found->userId;
        known.erase(found);
        return std::nullopt;
    }
    // table is one of the two fixed names above.
    QSqlQuery query = m_db.run(
        QStringLiteral("SELECT user_id, expires_at FROM %1 WHERE token = ? AND expires_at > ?").arg(table),
        {token, SandboxClock::now()});
    // Unknown or expired tokens are never cached, so each such lookup queries the database again.
    if (!query.next())
        return std::nullopt;
    // At kMaxKnownTokens the table's whole map is emptied rather than one entry evicted; later
    // lookups refill it from the database.
    if (known.size() >= kMaxKnownTokens)
        known.clear();
    const KnownToken entry{query.value(0).toLongLong(), query.value(1).toLongLong()};
    known.insert(token, entry);
    return entry.userId;
}

} // namespace velunto::sandbox
