#pragma once

#include <QJsonArray>
#include <QString>

#include <optional>

namespace velunto::sandbox {

class Database;
class ObjectStore;
class UserStore;

// Fills an empty database from the seed folder's JSON files (see sandbox/README.md for their shape) and
// draws the seed pictures into the object store.
class Seeder
{
public:
    Seeder(Database &db, UserStore &users, ObjectStore &objects);
    bool seed(const QString &seedDir, QString &error);

private:
    bool readArray(const QString &fileName, QJsonArray &array, QString &error) const;
    std::optional<qint64> userId(const QString &phone) const;

    bool seedPictures(const QJsonArray &pictures);
    bool seedRegions(const QJsonArray &regions);
    bool seedUsers(const QJsonArray &users);
    bool seedCategories(const QJsonArray &categories);
    bool seedTasks(const QJsonArray &tasks);
    bool seedProgress(const QJsonArray &progress);
    bool seedBanners(const QJsonArray &banners);
    bool seedCircles(const QJsonArray &circles);
    bool seedTopics(const QJsonArray &topics);
    bool seedMessages(const QJsonArray &messages);
    bool seedWithdrawals(const QJsonArray &withdrawals);
    bool seedSignIns(const QJsonArray &signIns);
    bool seedAbout(const QJsonArray &about);
    bool seedHotKeys(const QJsonArray &words);

    QString m_seedDir;
    Database &m_db;
    UserStore &m_users;
    ObjectStore &m_objects;
};

} // namespace velunto::sandbox
