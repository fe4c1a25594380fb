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

    struct NewUser
    {
        QString phone;
        QString password;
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
    // The user's id when phone and password match an account.
    std::optional<qint64> authenticate(const QString &phone, const QString &password);
    void setPassword(qint64 userId, const QString &password);

    // The keys of the token reply that describe the user: username, alias, nick_name, avatar, id, tag.
    QJsonObject loginFields(qint64 userId);
    // The profile record of the user-info path.
    QJsonObject profile(qint64 userId);
    // Sets one profile column; column must be one of the profile columns.
    void setProfileField(qint64 userId, const QString &column, const QString &value);
    void setBalanceFen(qint64 userId, qint64 balanceFen);

    static QByteArray hashPassword(const QString &password, const QByteArray &salt);

private:
    Database &m_db;
};

} // namespace velunto::sandbox
