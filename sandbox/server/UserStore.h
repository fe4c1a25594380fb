#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velunto::sandbox {

class Database;

// The users table: accounts with salted password hashes, and their profile fields.
class UserStore
{
public:
    explicit UserStore(Database &db);

    // A salt and the password's hash under it.
    struct PasswordHash
    {
        QByteArray salt;
        QByteArray hash;
    };
    // What a login is checked against.
    struct StoredPassword
    {
        qint64 userId = 0;
        PasswordHash stored;
    };

    struct NewUser
    {
        QString phone;
        QString password;
        // Made beforehand (off the server's thread); else password is hashed by create().
        std::optional<PasswordHash> passwordHash;
        QString nickName;
        QString avatar;
        QString sex;
        QString ageBlock;
        QString identity;
        QString location;
        QJsonArray tags;
        qint64 balanceFen = 0;
        qint64 coins = 0;
    };
    // The new user's id, or nothing when the phone is taken.
    std::optional<qint64> create(const NewUser &user);

    std::optional<qint64> idForPhone(const QString &phone);
    // The account of phone and its password hash, to check a login with matches().
    std::optional<StoredPassword> storedPassword(const QString &phone);
    void setPasswordHash(qint64 userId, const PasswordHash &passwordHash);

    // The keys of the token reply that describe the user: username, alias, nick_name, avatar, id, tag.
    QJsonObject loginFields(qint64 userId);
    // The profile record of the user-info path.
    QJsonObject profile(qint64 userId);
    // Sets one profile column; column must be one of the profile columns.
    void setProfileField(qint64 userId, const QString &column, const QString &value);
    void setBalanceFen(qint64 userId, qint64 balanceFen);

    // The slow steps of password handling, safe on any thread: they touch no database.
    static QByteArray hashPassword(const QString &password, const QByteArray &salt);
    static PasswordHash newPasswordHash(const QString &password);
    static bool matches(const PasswordHash &stored, const QString &password);

private:
    Database &m_db;
};

} // namespace velunto::sandbox
