#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace velunto::sandbox {

class Database;

// One-time authorisation codes, access tokens and object-store upload tokens. Tokens found are kept in
// memory too (the database stays the record; this store is its only writer), so the requests of a signed-in
// user do not each look their token up again.
class TokenStore
{
public:
    static constexpr qint64 kCodeLifetime = 5 * 60;
    static constexpr qint64 kAccessTokenLifetime = 30 * 24 * 3600;
    static constexpr qint64 kUploadTokenLifetime = 30 * 24 * 3600;

    explicit TokenStore(Database &db);

    QString issueCode(qint64 userId);
    // The code's user when the code is known, unused and not expired; the code is used up either way.
    std::optional<qint64> redeemCode(const QString &code);

    QString issueAccessToken(qint64 userId);
    // The token's user, or nothing for a missing, unknown or expired token.
    std::optional<qint64> userForAccessToken(const QString &token);
    // Ends every login of the user: its access tokens, its codes not yet exchanged and its upload tokens.
    void revokeLogins(qint64 userId);

    // Upload tokens are 40 hexadecimal digits.
    QString issueUploadToken(qint64 userId);
    std::optional<qint64> userForUploadToken(const QString &token);

private:
    QString issue(const QString &table, qint64 userId, qint64 lifetime);
    std::optional<qint64> userFor(const QString &table, const QString &token);

    struct KnownToken
    {
        qint64 userId = 0;
        qint64 expiresAt = 0;
    };
    static constexpr qsizetype kMaxKnownTokens = 10000;

    Database &m_db;
    QHash<QString, QHash<QString, KnownToken>> m_known; // table -> token -> its user
};

} // namespace velunto::sandbox
