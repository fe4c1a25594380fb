/*
 * Fills an empty database from the JSON arrays in a seed folder. seed() reads one file per step,
 * in a fixed order, and runs all the steps in a single database transaction; any unreadable file
 * or rejected record ends it with an error before the commit. The order matters: users read the
 * regions, and the later steps look up users by phone through the UserStore. Most steps store a
 * few fields as columns and the rest of the record as compact JSON text.
 */
#include "server/Seeder.h"

#include "server/Database.h"
#include "server/Money.h"
#include "server/ObjectStore.h"
#include "server/SeedPictures.h"
#include "server/UserCentreHandlers.h"
#include "server/UserStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QtConcurrentMap>

namespace velunto::sandbox {

namespace {

qint64 seedTime(const QJsonValue &value)
{
    // The expected text looks like "2024-05-01 09:30" and is read as local time; a missing or
    // unparsable value becomes the current time instead of failing.
    const QDateTime time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm"));
    return time.isValid() ? time.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
}

// The record is taken by value, so removing keys never changes the caller's object.
QString recordText(QJsonObject record, const QStringList &dropKeys)
{
    for (const QString &key : dropKeys)
        record.remove(key);
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

} // namespace

Seeder::Seeder(Database &db, UserStore &users, ObjectStore &objects)
    : m_db(db), m_users(users), m_objects(objects)
{
}

bool Seeder::readArray(const QString &fileName, QJsonArray &array, QString &error) const
{
    QFile file(QDir(m_seedDir).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read seed file ") + file.fileName();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // This also rejects valid JSON that is not an array; in that case parseError holds no error,
    // so the message shows no cause.
    if (!document.isArray()) {
        error = QStringLiteral("%1: %2").arg(file.fileName(), parseError.errorString());
        return false;
    }
    array = document.array();
    return true;
}

std::optional<qint64> Seeder::userId(const QString &phone) const
{
    return m_users.idForPhone(phone);
}

bool Seeder::seed(const QString &seedDir, QString &error)
{
    m_seedDir = seedDir;
    using Step = bool (Seeder::*)(const QJsonArray &);
    // Each entry pairs a seed file with the member function that stores its array.
    const QList<QPair<QString, Step>> steps{
        {"pictures.json", &Seeder::seedPictures},
        {"regions.json", &Seeder::seedRegions},
        {"users.json", &Seeder::seedUsers},
        {"categories.json", &Seeder::seedCategories},
        {"tasks.json", &Seeder::seedTasks},
        {"progress.json", &Seeder::seedProgress},
        {"banners.json", &Seeder::seedBanners},
        {"circles.json", &Seeder::seedCircles},
        {"topics.json", &Seeder::seedTopics},
        {"messages.json", &Seeder::seedMessages},
        {"withdrawals.json", &Seeder::seedWithdrawals},
        {"signins.json", &Seeder::seedSignIns},
        {"about.json", &Seeder::seedAbout},
        {"hotkeys.json", &Seeder::seedHotKeys},
    };
    m_db.transaction();
    for (const auto &[fileName, step] : steps) {
        // A seed folder of its own (a test's) may leave the hot keywords out.
        if (fileName == QLatin1String("hotkeys.json") && !QFile::exists(QDir(m_seedDir).filePath(fileName)))
            continue;
        QJsonArray array;
        // Every file except hotkeys.json must exist.
        if (!readArray(fileName, array, error))
            return false;
        if (!(this->*step)(array)) {
            error = QStringLiteral("bad seed data in ") + fileName;
            return false;
        }
    }
    return m_db.commit();
}

bool Seeder::seedPictures(const QJsonArray &pictures)
{
    for (const QJsonValue &value : pictures) {
        const QJsonObject picture = value.toObject();
        const QString key = picture.value("key").toString();
        // The key's suffix picks the format: ".jpg" gives a JPEG, and anything else a PNG.
        const bool jpeg = key.endsWith(QLatin1String(".jpg"));
        const QByteArray bytes =
            SeedPictures::draw(picture.value("caption").toString(), QColor(picture.value("color").toString()),
                               picture.value("width").toInt(200), picture.value("height").toInt(200),
                               jpeg ? SeedPictures::Format::Jpeg : SeedPictures::Format::Png);
        // The picture is drawn before the key is checked; an empty key, or a store that fails,
        // fails the whole seed.
        if (key.isEmpty() || !m_objects.store(key, bytes, jpeg ? "image/jpeg" : "image/png", std::nullopt))
            return false;
    }
    return true;
}

bool Seeder::seedRegions(const QJsonArray &regions)
{
    for (const QJsonValue &value : regions) {
        const QJsonObject region = value.toObject();
        m_db.run(QStringLiteral("INSERT INTO regions (code, writing) VALUES (?, ?)"),
                 {region.value("code").toString(), region.value("writing").toString()});
    }
    return true;
}

bool Seeder::seedUsers(const QJsonArray &users)
{
    // Hashing is the slow part of seeding: every password at once, one per core, so the first start
    // takes about one hash for a seed of up to as many users as there are cores.
    QStringList passwords;
    for (const QJsonValue &value : users)
        passwords.append(value.toObject().value("password").toString());
    // blockingMapped keeps the input order, so hashes.at(index) belongs to users.at(index).
    const QList<UserStore::PasswordHash> hashes = QtConcurrent::blockingMapped(
        passwords, [](const QString &password) { return UserStore::newPasswordHash(password); });
    for (qsizetype index = 0; index < users.size(); ++index) {
        const QJsonObject record = users.at(index).toObject();
        UserStore::NewUser user;
        user.phone = record.value("phone").toString();
        user.passwordHash = hashes.at(index);
        user.nickName = record.value("nick_name").toString();
        user.avatar = record.value("avatar").toString();
        user.sex = record.value("sex").toString();
        user.ageBlock = record.value("age_block").toString();
        user.identity = record.value("identity").toString();
        user.location = record.value("location").toString();
        user.tags = record.value("tags").toArray();
        // A negative result from parseFen is clamped to a balance of 0.
        user.balanceFen = qMax<qint64>(0, Money::parseFen(record.value("balance").toString()));
        user.coins = record.value("coins").toInt();
        const std::optional<qint64> id = m_users.create(user);
        if (!id)
            return false;
        // A seeded user may be left without a nickname ("nick_name": "").
        if (record.contains("nick_name") && user.nickName.isEmpty())
            m_users.setProfileField(*id, "nick_name", QString());
        if (!user.location.isEmpty()) {
            const QVariant writing =
                m_db.value(QStringLiteral("SELECT writing FROM regions WHERE code = ?"), {user.location});
            m_users.setProfileField(*id, "location_writing", writing.toString());
        }
        for (const QString &field : {QStringLiteral("alipay_name"), QStringLiteral("alipay_user")}) {
            if (record.contains(field))
                m_users.setProfileField(*id, field, record.value(field).toString());
        }
        // Circle ids are taken as given, so the circle rows only come later, in seedCircles.
        for (const QJsonValue &circle : record.value("circles").toArray())
            m_db.run(QStringLiteral("INSERT INTO circle_members (user_id, circle_id) VALUES (?, ?)"),
                     {*id, circle.toInteger()});
    }
    return true;
}

bool Seeder::seedCategories(const QJsonArray &categories)
{
    int position = 0;
    for (const QJsonValue &value : categories) {
        const QJsonObject category = value.toObject();
        m_db.run(QStringLiteral("INSERT INTO categories (num, name, position) VALUES (?, ?, ?)"),
                 {category.value("num").toString(), category.value("name").toString(), position++});
    }
    return true;
}

bool Seeder::seedTasks(const QJsonArray &tasks)
{
    int position = 0;
    for (const QJsonValue &value : tasks) {
        const QJsonObject task = value.toObject();
        const qint64 taskId = task.value("id").toInteger();
        // A missing or non-positive id rejects the whole seed, because the steps below are tied to
        // it.
        if (taskId <= 0)
            return false;
        m_db.run(QStringLiteral(
                     "INSERT INTO tasks (id, category, property, position, record) VALUES (?, ?, ?, ?, ?)"),
                 {taskId, task.value("category").toString(), task.value("property").toString(), position++,
                  recordText(task, {"category", "property", "steps"})});
        int stepPosition = 0;
        for (const QJsonValue &stepValue : task.value("steps").toArray()) {
            const QJsonObject step = stepValue.toObject();
            m_db.run(QStringLiteral("INSERT INTO task_steps (id, task_id, position, action, record)"
                                    " VALUES (?, ?, ?, ?, ?)"),
                     {step.value("id").toInteger(), taskId, ++stepPosition, step.value("action").toString(),
                      recordText(step, {})});
        }
    }
    return true;
}

bool Seeder::seedProgress(const QJsonArray &progress)
{
    for (const QJsonValue &value : progress) {
        const QJsonObject entry = value.toObject();
        const std::optional<qint64> user = userId(entry.value("user").toString());
        if (!user)
            return false;
        const QJsonValue userData = entry.value("user_data");
        m_db.run(QStringLiteral("INSERT INTO user_steps (user_id, step_id, status, user_data, reason, unseen,"
                                " updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {*user, entry.value("step_id").toInteger(), entry.value("status").toString(),
                  userData.isObject()
                      ? QString::fromUtf8(QJsonDocument(userData.toObject()).toJson(QJsonDocument::Compact))
                      : QVariant(),
                  entry.value("reason").toString(), entry.value("unseen").toBool() ? 1 : 0,
                  seedTime(entry.value("updated"))});
    }
    return true;
}

bool Seeder::seedBanners(const QJsonArray &banners)
{
    int position = 0;
    for (const QJsonValue &value : banners) {
        const QJsonObject banner = value.toObject();
        m_db.run(QStringLiteral("INSERT INTO banners (id, position, record) VALUES (?, ?, ?)"),
                 {banner.value("id").toInteger(), position++, recordText(banner, {"id"})});
    }
    return true;
}

bool Seeder::seedCircles(const QJsonArray &circles)
{
    for (const QJsonValue &value : circles) {
        const QJsonObject circle = value.toObject();
        m_db.run(QStringLiteral("INSERT INTO circles (id, record) VALUES (?, ?)"),
                 {circle.value("id").toInteger(), recordText(circle, {"id"})});
    }
    return true;
}

bool Seeder::seedTopics(const QJsonArray &topics)
{
    for (const QJsonValue &value : topics) {
        const QJsonObject topic = value.toObject();
        const std::optional<qint64> author = userId(topic.value("author").toString());
        if (!author)
            return false;
        const qint64 topicId = topic.value("id").toInteger();
        m_db.run(
            QStringLiteral(
                "INSERT INTO topics (id, circle_id, user_id, created_at, record) VALUES (?, ?, ?, ?, ?)"),
            {topicId, topic.value("circle_id").toInteger(), *author, seedTime(topic.value("created")),
             recordText(topic, {"id", "circle_id", "author", "created", "comments", "likes"})});
        // These are the database ids of this topic's comments, in the order they were inserted, so
        // that reply_to can refer to an earlier comment by its index.
        QList<qint64> commentIds;
        for (const QJsonValue &commentValue : topic.value("comments").toArray()) {
            const QJsonObject comment = commentValue.toObject();
            const std::optional<qint64> commenter = userId(comment.value("author").toString());
            if (!commenter)
                return false;
            QSqlQuery insert = m_db.run(
                QStringLiteral(
                    "INSERT INTO comments (topic_id, user_id, created_at, content) VALUES (?, ?, ?, ?)"),
                {topicId, *commenter, seedTime(comment.value("created")),
                 comment.value("content").toString()});
            commentIds << insert.lastInsertId().toLongLong();
            // "reply_to": the index of an earlier comment of the same topic that this one answers.
            const int replyTo = comment.value("reply_to").toInt(-1);
            // The current comment was just added, so size() - 1 leaves it out; the third comment,
            // for example, may answer index 0 or 1.
            if (replyTo >= 0 && replyTo < commentIds.size() - 1)
                m_db.run(QStringLiteral("INSERT INTO comment_targets (comment_id, target_id) VALUES (?, ?)"),
                         {commentIds.last(), commentIds.at(replyTo)});
            // Comments on your own topic give no circle event.
            if (*commenter != *author)
                m_db.run(QStringLiteral(
                             "INSERT INTO circle_events (owner_id, actor_id, topic_id, kind, comment_id,"
                             " created_at, unseen) VALUES (?, ?, ?, 'comment', ?, ?, ?)"),
                         {*author, *commenter, topicId, commentIds.last(), seedTime(comment.value("created")),
                          comment.value("unseen").toBool() ? 1 : 0});
        }
        for (const QJsonValue &liker : topic.value("likes").toArray()) {
            // A like from an unknown phone is skipped, while an unknown author or commenter fails
            // the whole seed.
            if (const std::optional<qint64> likerId = userId(liker.toString())) {
                m_db.run(QStringLiteral("INSERT INTO topic_likes (topic_id, user_id) VALUES (?, ?)"),
                         {topicId, *likerId});
                if (*likerId != *author)
                    m_db.run(QStringLiteral("INSERT INTO circle_events (owner_id, actor_id, topic_id, kind,"
                                            " created_at, unseen) VALUES (?, ?, ?, 'like', ?, 0)"),
                             {*author, *likerId, topicId, seedTime(topic.value("created"))});
            }
        }
    }
    return true;
}

bool Seeder::seedMessages(const QJsonArray &messages)
{
    for (const QJsonValue &value : messages) {
        const QJsonObject message = value.toObject();
        const std::optional<qint64> user = userId(message.value("user").toString());
        if (!user)
            return false;
        m_db.run(QStringLiteral("INSERT INTO messages (user_id, created_at, record) VALUES (?, ?, ?)"),
                 {*user, seedTime(message.value("created")), recordText(message, {"user", "created"})});
    }
    return true;
}

bool Seeder::seedWithdrawals(const QJsonArray &withdrawals)
{
    for (const QJsonValue &value : withdrawals) {
        const QJsonObject withdrawal = value.toObject();
        const std::optional<qint64> user = userId(withdrawal.value("user").toString());
        const qint64 fen = Money::parseFen(withdrawal.value("amount").toString());
        // An unknown user or a negative amount fails the seed.
        if (!user || fen < 0)
            return false;
        m_db.run(QStringLiteral("INSERT INTO withdrawals (user_id, amount_fen, status, created_at, record)"
                                " VALUES (?, ?, ?, ?, ?)"),
                 {*user, fen, withdrawal.value("status").toString(), seedTime(withdrawal.value("created")),
                  recordText(withdrawal, {"user", "amount", "status", "created"})});
    }
    return true;
}

// Sign-ins are given in days before the sandbox's today (China time), so the demo always shows a live run.
bool Seeder::seedSignIns(const QJsonArray &signIns)
{
    const QDate today = UserCentreHandlers::chinaToday();
    for (const QJsonValue &value : signIns) {
        const QJsonObject entry = value.toObject();
        const std::optional<qint64> user = userId(entry.value("user").toString());
        if (!user)
            return false;
        for (const QJsonValue &daysAgo : entry.value("days_ago").toArray()) {
            // A days_ago of 0 is today, and 1 is yesterday.
            const QDate day = today.addDays(-daysAgo.toInteger());
            // INSERT OR IGNORE makes a day listed twice for the same user count once.
            m_db.run(QStringLiteral("INSERT OR IGNORE INTO sign_ins (user_id, day, points, created_at)"
                                    " VALUES (?, ?, ?, ?)"),
                     {*user, day.toString(QStringLiteral("yyyy-MM-dd")),
                      UserCentreHandlers::rewardAfterRun(0), QDateTime(day, QTime(9, 0)).toSecsSinceEpoch()});
        }
    }
    return true;
}

bool Seeder::seedAbout(const QJsonArray &about)
{
    for (const QJsonValue &value : about)
        m_db.run(QStringLiteral("INSERT INTO about_info (record) VALUES (?)"),
                 {recordText(value.toObject(), {})});
    return true;
}

bool Seeder::seedHotKeys(const QJsonArray &words)
{
    int position = 0;
    for (const QJsonValue &word : words) {
        // Any entry that is not a string fails the seed; positions follow the array order.
        if (!word.isString())
            return false;
        m_db.run(QStringLiteral("INSERT INTO hot_keys (position, word) VALUES (?, ?)"),
                 {position++, word.toString()});
    }
    return true;
}

} // namespace velunto::sandbox
