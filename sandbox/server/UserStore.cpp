/*
 * Keeps accounts in the users table through the shared Database: create() inserts a row once the
 * phone is free, storedPassword() together with matches() checks a login, and the readers turn a
 * row into the JSON records the replies send. Passwords are kept only as a random salt and a
 * PBKDF2 key derived from it. The static hashing helpers touch no database, so the slow derivation
 * can run before create() or setPasswordHash() is called. Empty optional text is written as SQL
 * NULL and read back as JSON null.
 */
#include "server/UserStore.h"

#include "server/Database.h"
#include "server/RandomText.h"
#include "server/SandboxClock.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QSqlQuery>

namespace velunto::sandbox {

namespace {

// The PBKDF2 round count; changing it makes every stored hash stop matching, since matches()
// derives with the current count and the table keeps no count per row.
constexpr int kHashIterations = 20000;

const QStringList &profileColumns()
{
    // The only column names setProfileField() will write; the list holds some that profile() does
    // not read back.
    static const QStringList columns{"nick_name",   "avatar",     "sex",      "age_block",
                                     "identity",    "location",   "birthday", "location_writing",
                                     "alipay_name", "alipay_user"};
    return columns;
}

QJsonValue textOrNull(const QVariant &value)
{
    // SQL NULL becomes JSON null rather than an empty string, so an unset field stays
    // distinguishable from one set to empty.
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

} // namespace

UserStore::UserStore(Database &db) : m_db(db) {}

QByteArray UserStore::hashPassword(const QString &password, const QByteArray &salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              kHashIterations, 32);
}

UserStore::PasswordHash UserStore::newPasswordHash(const QString &password)
{
    // The salt is the raw bytes that RandomText's hex text decodes to, and these bytes, not the
    // hex text, are what the table stores.
    const QByteArray salt = QByteArray::fromHex(RandomText::hex(16).toLatin1());
    return PasswordHash{salt, hashPassword(password, salt)};
}

bool UserStore::matches(const PasswordHash &stored, const QString &password)
{
    const QByteArray actual = hashPassword(password, stored.salt);
    // Compare every byte so the time taken does not tell how much matched.
    int difference = int(stored.hash.size() ^ actual.size());
    // A length difference already makes the result nonzero, so the loop only needs the shorter
    // length; when both are the 32-byte keys hashPassword() makes, all 32 pairs are XORed and any
    // differing byte leaves a set bit.
    for (qsizetype i = 0; i < qMin(stored.hash.size(), actual.size()); ++i)
        difference |= stored.hash.at(i) ^ actual.at(i);
    return difference == 0;
}

std::optional<qint64> UserStore::create(const NewUser &user)
{
    // A phone already in the table returns nothing before any hashing, so a duplicate costs no
    // PBKDF2 run.
    if (idForPhone(user.phone))
        return std::nullopt;
    // A hash made beforehand is used as is; otherwise the PBKDF2 run happens here, on the calling
    // thread.
    const PasswordHash password = user.passwordHash ? *user.passwordHash : newPasswordHash(user.password);
    const QString alias = QStringLiteral("velunto_") + RandomText::hex(6);
    // An empty nickname falls back to a fixed prefix plus the phone's last four characters: a
    // phone ending in 1234 gives the prefix followed by 1234.
    const QString nickName =
        user.nickName.isEmpty() ? QStringLiteral("用户") + user.phone.right(4) : user.nickName;
    // Empty optional strings go in as null QVariants, so those columns hold SQL NULL; tags are
    // stored as compact JSON text that loginFields() parses back into an array.
    QSqlQuery query = m_db.run(
        QStringLiteral(
            "INSERT INTO users (phone, salt, password_hash, nick_name, avatar, sex, age_block, identity,"
            " location, alias, tags, balance_fen, coins, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {user.phone, password.salt, password.hash, nickName,
         user.avatar.isEmpty() ? QVariant() : QVariant(user.avatar),
         user.sex.isEmpty() ? QVariant() : QVariant(user.sex),
         user.ageBlock.isEmpty() ? QVariant() : QVariant(user.ageBlock),
         user.identity.isEmpty() ? QVariant() : QVariant(user.identity),
         user.location.isEmpty() ? QVariant() : QVariant(user.location), alias,
         QString::fromUtf8(QJsonDocument(user.tags).toJson(QJsonDocument::Compact)), user.balanceFen,
         user.coins, SandboxClock::now()});
    if (!query.isActive())
        return std::nullopt;
    return query.lastInsertId().toLongLong();
}

std::optional<qint64> UserStore::idForPhone(const QString &phone)
{
    const QVariant id = m_db.value(QStringLiteral("SELECT id FROM users WHERE phone = ?"), {phone});
    if (!id.isValid())
        return std::nullopt;
    return id.toLongLong();
}

std::optional<UserStore::StoredPassword> UserStore::storedPassword(const QString &phone)
{
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT id, salt, password_hash FROM users WHERE phone = ?"), {phone});
    // No row for the phone gives nothing; the values are then read by their position in the SELECT
    // list: id, salt, hash.
    if (!query.next())
        return std::nullopt;
    return StoredPassword{query.value(0).toLongLong(),
                          PasswordHash{query.value(1).toByteArray(), query.value(2).toByteArray()}};
}

void UserStore::setPasswordHash(qint64 userId, const PasswordHash &passwordHash)
{
    m_db.run(QStringLiteral("UPDATE users SET salt = ?, password_hash = ? WHERE id = ?"),
             {passwordHash.salt, passwordHash.hash, userId});
}

QJsonObject UserStore::loginFields(qint64 userId)
{
    QSqlQuery query = m_db.run(
        QStringLiteral("SELECT phone, alias, nick_name, avatar, tags FROM users WHERE id = ?"), {userId});
    if (!query.next())
        return {};
    // The id goes out as a string; tag text that is not a JSON array comes out as an empty array,
    // which is what QJsonDocument::array() gives in that case.
    return QJsonObject{{"username", query.value(0).toString()},
                       {"alias", query.value(1).toString()},
                       {"nick_name", textOrNull(query.value(2))},
                       {"avatar", textOrNull(query.value(3))},
                       {"id", QString::number(userId)},
                       {"tag", QJsonDocument::fromJson(query.value(4).toByteArray()).array()}};
}

QJsonObject UserStore::profile(qint64 userId)
{
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT phone, nick_name, avatar, sex, age_block, identity,"
                                " location, location_writing, birthday FROM users WHERE id = ?"),
                 {userId});
    if (!query.next())
        return {};
    return QJsonObject{{"id", QString::number(userId)},
                       {"username", query.value(0).toString()},
                       {"nick_name", textOrNull(query.value(1))},
                       {"avatar", textOrNull(query.value(2))},
                       {"sex", textOrNull(query.value(3))},
                       {"age_block", textOrNull(query.value(4))},
                       {"identity", textOrNull(query.value(5))},
                       {"location", textOrNull(query.value(6))},
                       {"locationWriting", textOrNull(query.value(7))},
                       {"birthday", textOrNull(query.value(8))}};
}

void UserStore::setProfileField(qint64 userId, const QString &column, const QString &value)
{
    // An unknown column name is dropped silently, and the caller is not told that no update ran.
    if (!profileColumns().contains(column))
        return;
    // The column name comes from the fixed list above, never from a request.
    m_db.run(QStringLiteral("UPDATE users SET %1 = ? WHERE id = ?").arg(column), {value, userId});
}

void UserStore::setBalanceFen(qint64 userId, qint64 balanceFen)
{
    m_db.run(QStringLiteral("UPDATE users SET balance_fen = ? WHERE id = ?"), {balanceFen, userId});
}

} // namespace velunto::sandbox
