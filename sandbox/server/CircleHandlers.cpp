/*
 * Serves the circle community's POST endpoints over the SQL database. Each handler first
 * identifies the caller, by access token through the token store or, for reads, by the client
 * credentials, then checks ids and text before it queries or writes. Topics and circles keep their
 * free-form fields as JSON text in a record column, which parseRecord decodes and circleRecord and
 * topicRecord reshape into reply objects. A like or comment on someone else's topic adds a
 * circle_events row, which msgTip counts while unseen and msgList lists and then marks seen.
 * Deleting a topic first removes its reply links, comments, likes and events.
 */
#include "server/CircleHandlers.h"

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

namespace velunto::sandbox {

namespace {

// Turns request text into a row id, or nothing when it is not a whole number of at least 1. For
// example, " 12 " gives 12, while "0", "-3", "abc", an empty string or a number too large for
// qint64 give nullopt.
std::optional<qint64> positiveId(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

QJsonObject parseRecord(const QString &text)
{
    // Text that is not valid JSON, or is JSON but not an object, gives an empty object, so each
    // later value() lookup yields an empty string or array rather than failing.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString timeText(qint64 seconds)
{
    // Formats in the local time zone to the minute, which is the create_time shape used in every
    // reply here.
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// A LIKE pattern that finds `text` anywhere; its own '%', '_' and backslash match only themselves (with
// ESCAPE '\').
QString containsPattern(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        // For example, "50%_a" becomes "%50\%\_a%", so the percent sign and underscore in the key
        // no longer act as wildcards.
        if (c == '\\' || c == '%' || c == '_')
            escaped += '\\';
        escaped += c;
    }
    return '%' + escaped + '%';
}

} // namespace

CircleHandlers::CircleHandlers(Database &db, TokenStore &tokens, const ClientCredentials &credentials)
    : m_db(db), m_tokens(tokens), m_credentials(credentials)
{
}

void CircleHandlers::registerRoutes(Router &router)
{
    // Every route accepts only POST. LikeTopic and UnLikeTopic share one handler and differ only
    // in its flag.
    const QSet<QByteArray> post{"POST"};
    router.add("/Circle/ListTopic", post, [this](const ApiRequest &r) { return listTopic(r); });
    router.add("/Circle/ListCircle", post, [this](const ApiRequest &r) { return listCircle(r); });
    router.add("/Circle/JoinCircle", post, [this](const ApiRequest &r) { return joinCircle(r); });
    router.add("/Circle/ViewTopic", post, [this](const ApiRequest &r) { return viewTopic(r); });
    router.add("/Circle/CreateComment", post, [this](const ApiRequest &r) { return createComment(r); });
    router.add("/Circle/DeleteTopic", post, [this](const ApiRequest &r) { return deleteTopic(r); });
    router.add("/Circle/LikeTopic", post, [this](const ApiRequest &r) { return likeTopic(r, true); });
    router.add("/Circle/UnLikeTopic", post, [this](const ApiRequest &r) { return likeTopic(r, false); });
    router.add("/Circle/CreateTopic", post, [this](const ApiRequest &r) { return createTopic(r); });
    router.add("/Circle/MsgTip", post, [this](const ApiRequest &r) { return msgTip(r); });
    router.add("/Circle/ListCircleTopic", post, [this](const ApiRequest &r) { return listCircleTopic(r); });
    router.add("/Circle/FocusCircle", post, [this](const ApiRequest &r) { return focusCircle(r); });
    router.add("/Circle/HotKey", post, [this](const ApiRequest &r) { return hotKey(r); });
    router.add("/Circle/SearchAll", post, [this](const ApiRequest &r) { return searchAll(r); });
    router.add("/Circle/MsgList", post, [this](const ApiRequest &r) { return msgList(r); });
}

bool CircleHandlers::readCaller(const ApiRequest &request, std::optional<qint64> &userId, ApiReply &error,
                                bool tokenOptional)
{
    // A token that is present but unknown is refused outright, even when client credentials are
    // also sent. The request is not retried with them.
    if (request.hasField("access_token")) {
        userId = m_tokens.userForAccessToken(request.field("access_token"));
        if (!userId) {
            error = ApiReply::invalidToken();
            return false;
        }
        return true;
    }
    // With tokenOptional set, a request carrying neither access_token nor client_id passes as an
    // anonymous caller. A client_id that is present must still match the credentials.
    if (tokenOptional && !request.hasField("client_id"))
        return true;
    if (!m_credentials.accepts(request)) {
        error = ApiReply::invalidClient();
        return false;
    }
    // The client-credential path leaves userId empty, so callers treat the reader as nobody, for
    // example when they compute is_like.
    return true;
}

QJsonObject CircleHandlers::circleRecord(qint64 circleId, const QString &recordText) const
{
    // Renames stored fields to the reply's names: name to title, icon to logo, description to
    // desc. Fields missing from the record come out as empty strings.
    const QJsonObject stored = parseRecord(recordText);
    return QJsonObject{{"id", circleId},
                       {"title", stored.value("name").toString()},
                       {"logo", stored.value("icon").toString()},
                       {"desc", stored.value("description").toString()}};
}

QJsonObject CircleHandlers::topicRecord(qint64 topicId, std::optional<qint64> viewer)
{
    // Binds the viewer first and the topic id second, matching the two placeholders in that order.
    // With no viewer, 0 is bound as the user id. The LEFT JOINs keep a topic whose user or circle
    // row is absent; those fields then read as empty.
    QSqlQuery query =
        m_db.run(QStringLiteral(
                     "SELECT t.circle_id, t.user_id, t.created_at, t.record, u.nick_name, u.avatar, c.record,"
                     " (SELECT COUNT(*) FROM topic_likes l WHERE l.topic_id = t.id),"
                     " (SELECT COUNT(*) FROM topic_likes l WHERE l.topic_id = t.id AND l.user_id = ?)"
                     " FROM topics t LEFT JOIN users u ON u.id = t.user_id"
                     " LEFT JOIN circles c ON c.id = t.circle_id WHERE t.id = ?"),
                 {viewer.value_or(0), topicId});
    // An empty object means no such topic. viewTopic relies on this to refuse the request.
    if (!query.next())
        return {};
    const QJsonObject stored = parseRecord(query.value(3).toString());
    QStringList pictures;
    for (const QJsonValue &picture : stored.value("pictures").toArray())
        pictures << picture.toString();
    // Pictures are stored as a JSON array but sent as one string joined with '|'. is_like is "Y"
    // when the viewer's own like count is above zero.
    return QJsonObject{
        {"id", topicId},
        {"user_id", query.value(1).toLongLong()},
        {"nick_name", query.value(4).toString()},
        {"avatar", query.value(5).toString()},
        {"content_text", stored.value("content").toString()},
        {"content_image", pictures.join('|')},
        {"like_number", query.value(7).toLongLong()},
        {"is_like", query.value(8).toLongLong() > 0 ? "Y" : "N"},
        {"circle_id", query.value(0).toLongLong()},
        {"circle_name", parseRecord(query.value(6).toString()).value("name").toString()},
        {"create_time", timeText(query.value(2).toLongLong())},
    };
}

ApiReply CircleHandlers::listTopic(const ApiRequest &request)
{
    std::optional<qint64> userId;
    ApiReply error;
    if (!readCaller(request, userId, error))
        return error;
    const std::optional<int> page = PageNumber::read(request);
    if (!page)
        return PageNumber::refusal();
    // The offset comes from PageNumber with kPageSize rows per page, and newer topics come first.
    // When two topics share a creation time, the higher id comes first.
    QSqlQuery query =
        m_db.run(QStringLiteral("SELECT id FROM topics ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"),
                 {kPageSize, PageNumber::offset(*page, kPageSize)});
    // All ids of the page are read before any record is built, so each topicRecord query runs only
    // after the page query has been read to the end.
    QList<qint64> ids;
    while (query.next())
        ids << query.value(0).toLongLong();
    QJsonArray topics;
    for (qint64 id : ids)
        topics.append(topicRecord(id, userId));
    return ApiReply::success(topics);
}

ApiReply CircleHandlers::listCircle(const ApiRequest &request)
{
    std::optional<qint64> userId;
    ApiReply error;
    if (!readCaller(request, userId, error))
        return error;
    QSqlQuery query = m_db.run(QStringLiteral("SELECT id, record FROM circles ORDER BY id"));
    QJsonArray circles;
    while (query.next())
        circles.append(circleRecord(query.value(0).toLongLong(), query.value(1).toString()));
    return ApiReply::success(circles);
}

ApiReply CircleHandlers::joinCircle(const ApiRequest &request)
{
    // Joining needs a real user, so client credentials alone are not enough here.
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    QList<qint64> circleIds;
    // circle_id may list several ids separated by '|', for example "3|5". An empty field splits
    // into one empty part, which fails positiveId and is refused.
    for (const QString &part : request.field("circle_id").split('|')) {
        const std::optional<qint64> id = positiveId(part);
        if (!id || !m_db.value(QStringLiteral("SELECT id FROM circles WHERE id = ?"), {*id}).isValid())
            return ApiReply::refusal(QStringLiteral("圈子不存在"));
        circleIds << *id;
    }
    // Inserts start only after every id has been checked, so one unknown circle means no circle is
    // joined. INSERT OR IGNORE drops a row that conflicts with an existing one.
    for (qint64 id : circleIds)
        m_db.run(QStringLiteral("INSERT OR IGNORE INTO circle_members (user_id, circle_id) VALUES (?, ?)"),
                 {*userId, id});
    return ApiReply::successResult(QStringLiteral("加入成功"));
}

ApiReply CircleHandlers::viewTopic(const ApiRequest &request)
{
    std::optional<qint64> userId;
    ApiReply error;
    // Viewing a topic is the one read that may also be anonymous; see readCaller.
    if (!readCaller(request, userId, error, true))
        return error;
    const std::optional<qint64> topicId = positiveId(request.field("topic_id"));
    QJsonObject topic = topicId ? topicRecord(*topicId, userId) : QJsonObject();
    if (topic.isEmpty())
        return ApiReply::refusal(QStringLiteral("帖子不存在"));
    // This reply omits circle_name, which the other topic lists include.
    topic.remove("circle_name");
    // The topic is non-empty only when topicId held a value, so dereferencing it here is sound.
    // Comments come oldest first. For a comment that is not a reply, IFNULL gives target_id 0 and
    // an empty target_nick_name.
    QSqlQuery query =
        m_db.run(QStringLiteral(
                     "SELECT c.id, c.content, c.user_id, u.nick_name, u.avatar, IFNULL(r.target_id, 0),"
                     " IFNULL(tu.nick_name, '') FROM comments c LEFT JOIN users u ON u.id = c.user_id"
                     " LEFT JOIN comment_targets r ON r.comment_id = c.id"
                     " LEFT JOIN comments tc ON tc.id = r.target_id LEFT JOIN users tu ON tu.id = tc.user_id"
                     " WHERE c.topic_id = ? ORDER BY c.created_at, c.id"),
                 {*topicId});
    QJsonArray comments;
    while (query.next()) {
        comments.append(QJsonObject{
            {"id", query.value(0).toLongLong()},
            {"content", query.value(1).toString()},
            {"like_number", 0},
            {"target_id", query.value(5).toLongLong()},
            {"target_nick_name", query.value(6).toString()},
            {"topic_id", *topicId},
            {"user_avatar", query.value(4).toString()},
            {"user_id", query.value(2).toLongLong()},
            {"user_nick_name", query.value(3).toString()},
        });
    }
    topic.insert("comment", comments);
    return ApiReply::success(topic);
}

ApiReply CircleHandlers::createComment(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const std::optional<qint64> topicId = positiveId(request.field("topic_id"));
    // The owner lookup serves two purposes: an invalid QVariant means the topic does not exist,
    // and its value decides below whether the owner is told.
    const QVariant owner =
        topicId ? m_db.value(QStringLiteral("SELECT user_id FROM topics WHERE id = ?"), {*topicId})
                : QVariant();
    if (!owner.isValid())
        return ApiReply::refusal(QStringLiteral("帖子不存在"));
    const QString content = request.field("content").trimmed();
    if (content.isEmpty())
        return ApiReply::refusal(QStringLiteral("评论内容不能为空"));
    // The length is counted in QString units, which are UTF-16 code units, after trimming.
    if (content.size() > kMaxTextLength)
        return ApiReply::refusal(QStringLiteral("评论内容太长"));
    const QString targetText = request.field("target_id").trimmed();
    qint64 targetId = 0;
    // An empty target_id or "0" means a plain comment, not a reply.
    if (!targetText.isEmpty() && targetText != QLatin1String("0")) {
        // The target must be a comment on this same topic. An unknown id reads as an invalid
        // QVariant, whose toLongLong is 0, and since topicId is at least 1, that case is refused
        // too.
        const std::optional<qint64> id = positiveId(targetText);
        if (!id ||
            m_db.value(QStringLiteral("SELECT topic_id FROM comments WHERE id = ?"), {*id}).toLongLong() !=
                *topicId)
            return ApiReply::refusal(QStringLiteral("回复的评论不存在"));
        targetId = *id;
    }
    const qint64 now = SandboxClock::now();
    QSqlQuery insert = m_db.run(
        QStringLiteral("INSERT INTO comments (topic_id, user_id, created_at, content) VALUES (?, ?, ?, ?)"),
        {*topicId, *userId, now, content});
    // The new comment's id links the reply target and the notification event to this row.
    const qint64 commentId = insert.lastInsertId().toLongLong();
    if (targetId)
        m_db.run(QStringLiteral("INSERT INTO comment_targets (comment_id, target_id) VALUES (?, ?)"),
                 {commentId, targetId});
    // Commenting on one's own topic records no event, so the owner is never notified of their own
    // activity.
    if (owner.toLongLong() != *userId)
        m_db.run(QStringLiteral("INSERT INTO circle_events (owner_id, actor_id, topic_id, kind, comment_id,"
                                " created_at) VALUES (?, ?, ?, 'comment', ?, ?)"),
                 {owner.toLongLong(), *userId, *topicId, commentId, now});
    return ApiReply::successResult(QStringLiteral("评论成功"));
}

ApiReply CircleHandlers::deleteTopic(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const std::optional<qint64> topicId = positiveId(request.field("topic_id"));
    const QVariant owner =
        topicId ? m_db.value(QStringLiteral("SELECT user_id FROM topics WHERE id = ?"), {*topicId})
                : QVariant();
    if (!owner.isValid())
        return ApiReply::refusal(QStringLiteral("帖子不存在"));
    if (owner.toLongLong() != *userId)
        return ApiReply::refusal(QStringLiteral("无权删除"));
    // Reply links go first because their subquery finds comments by topic, which is no longer
    // possible once the comments are deleted. The topic row goes last.
    m_db.run(QStringLiteral("DELETE FROM comment_targets WHERE comment_id IN"
                            " (SELECT id FROM comments WHERE topic_id = ?)"),
             {*topicId});
    m_db.run(QStringLiteral("DELETE FROM comments WHERE topic_id = ?"), {*topicId});
    m_db.run(QStringLiteral("DELETE FROM topic_likes WHERE topic_id = ?"), {*topicId});
    m_db.run(QStringLiteral("DELETE FROM circle_events WHERE topic_id = ?"), {*topicId});
    m_db.run(QStringLiteral("DELETE FROM topics WHERE id = ?"), {*topicId});
    return ApiReply::successResult(QStringLiteral("删除成功"));
}

ApiReply CircleHandlers::likeTopic(const ApiRequest &request, bool like)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const std::optional<qint64> topicId = positiveId(request.field("topic_id"));
    const QVariant owner =
        topicId ? m_db.value(QStringLiteral("SELECT user_id FROM topics WHERE id = ?"), {*topicId})
                : QVariant();
    if (!owner.isValid())
        return ApiReply::refusal(QStringLiteral("帖子不存在"));
    if (like) {
        QSqlQuery insert =
            m_db.run(QStringLiteral("INSERT OR IGNORE INTO topic_likes (topic_id, user_id) VALUES (?, ?)"),
                     {*topicId, *userId});
        // A row is affected only when this like is new. Liking again therefore adds no second
        // event, and liking one's own topic adds none at all.
        if (insert.numRowsAffected() > 0 && owner.toLongLong() != *userId)
            m_db.run(
                QStringLiteral("INSERT INTO circle_events (owner_id, actor_id, topic_id, kind, created_at)"
                               " VALUES (?, ?, ?, 'like', ?)"),
                {owner.toLongLong(), *userId, *topicId, SandboxClock::now()});
    } else {
        // Unliking removes this user's like events on the topic as well, so the owner's unread
        // count and message list drop them.
        m_db.run(QStringLiteral("DELETE FROM topic_likes WHERE topic_id = ? AND user_id = ?"),
                 {*topicId, *userId});
        m_db.run(
            QStringLiteral("DELETE FROM circle_events WHERE topic_id = ? AND actor_id = ? AND kind = 'like'"),
            {*topicId, *userId});
    }
    // The counts are read back from the database after the change rather than worked out here.
    const QJsonObject topic = topicRecord(*topicId, userId);
    return ApiReply::success(
        QJsonObject{{"like_number", topic.value("like_number")}, {"is_like", topic.value("is_like")}});
}

ApiReply CircleHandlers::createTopic(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const QString text = request.field("content_text").trimmed();
    // The length limit applies to the trimmed text. Empty text is allowed when pictures are given.
    if (text.size() > kMaxTextLength)
        return ApiReply::refusal(QStringLiteral("内容太长"));
    QJsonArray pictures;
    // Empty parts are skipped, so "a||b" gives two keys. Each key must be usable by this user per
    // ObjectStore before it is stored.
    for (const QString &key : request.field("content_image").split('|', Qt::SkipEmptyParts)) {
        if (!ObjectStore::isUsableBy(m_db, key, *userId))
            return ApiReply::refusal(QStringLiteral("图片不存在"));
        pictures.append(key);
    }
    // The count limit is checked only after every key has passed, so an unknown key is reported
    // before too many pictures are.
    if (pictures.size() > kMaxPictures)
        return ApiReply::refusal(QStringLiteral("最多6张图片"));
    if (text.isEmpty() && pictures.isEmpty())
        return ApiReply::refusal(QStringLiteral("请输入内容或添加图片"));
    // Without circle_id the topic is stored with circle 0. topicRecord then finds no circle row
    // and gives an empty circle_name.
    qint64 circleId = 0;
    if (request.hasField("circle_id")) {
        const std::optional<qint64> id = positiveId(request.field("circle_id"));
        if (!id || !m_db.value(QStringLiteral("SELECT id FROM circles WHERE id = ?"), {*id}).isValid())
            return ApiReply::refusal(QStringLiteral("圈子不存在"));
        circleId = *id;
    }
    const QJsonObject record{{"content", text}, {"pictures", pictures}};
    m_db.run(
        QStringLiteral("INSERT INTO topics (circle_id, user_id, created_at, record) VALUES (?, ?, ?, ?)"),
        {circleId, *userId, SandboxClock::now(),
         QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact))});
    return ApiReply::successResult(QStringLiteral("发布成功"));
}

ApiReply CircleHandlers::msgTip(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    // Counts events on the caller's topics that were caused by someone else and are still unseen.
    // msgList clears the unseen flag.
    const qint64 unread =
        m_db.value(QStringLiteral("SELECT COUNT(*) FROM circle_events WHERE owner_id = ? AND actor_id != ?"
                                  " AND unseen = 1"),
                   {*userId, *userId})
            .toLongLong();
    // The reply data is a one-element array that holds the count.
    return ApiReply::success(QJsonArray{unread});
}

QJsonArray CircleHandlers::topicRecords(QSqlQuery &query, std::optional<qint64> viewer)
{
    // All ids are read before records are built, as in listTopic.
    QList<qint64> ids;
    while (query.next())
        ids << query.value(0).toLongLong();
    QJsonArray topics;
    for (qint64 id : ids)
        topics.append(topicRecord(id, viewer));
    return topics;
}

ApiReply CircleHandlers::listCircleTopic(const ApiRequest &request)
{
    std::optional<qint64> userId;
    ApiReply error;
    if (!readCaller(request, userId, error))
        return error;
    // The page is checked before the circle, so a bad page is reported first.
    const std::optional<int> page = PageNumber::read(request);
    if (!page)
        return PageNumber::refusal();
    const std::optional<qint64> circleId = positiveId(request.field("circle_id"));
    if (!circleId ||
        !m_db.value(QStringLiteral("SELECT id FROM circles WHERE id = ?"), {*circleId}).isValid())
        return ApiReply::refusal(QStringLiteral("圈子不存在"));
    QSqlQuery query = m_db.run(QStringLiteral("SELECT id FROM topics WHERE circle_id = ?"
                                              " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"),
                               {*circleId, kPageSize, PageNumber::offset(*page, kPageSize)});
    return ApiReply::success(topicRecords(query, userId));
}

ApiReply CircleHandlers::focusCircle(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    const std::optional<qint64> circleId = positiveId(request.field("circle_id"));
    if (!circleId ||
        !m_db.value(QStringLiteral("SELECT id FROM circles WHERE id = ?"), {*circleId}).isValid())
        return ApiReply::refusal(QStringLiteral("圈子不存在"));
    // This does the same as joinCircle but for a single circle id.
    m_db.run(QStringLiteral("INSERT OR IGNORE INTO circle_members (user_id, circle_id) VALUES (?, ?)"),
             {*userId, *circleId});
    return ApiReply::successResult(QStringLiteral("关注成功"));
}

ApiReply CircleHandlers::hotKey(const ApiRequest &request)
{
    std::optional<qint64> userId;
    ApiReply error;
    if (!readCaller(request, userId, error))
        return error;
    // Words come in the order set by their position column.
    QSqlQuery query = m_db.run(QStringLiteral("SELECT word FROM hot_keys ORDER BY position"));
    QJsonArray words;
    while (query.next())
        words.append(query.value(0).toString());
    return ApiReply::success(words);
}

ApiReply CircleHandlers::searchAll(const ApiRequest &request)
{
    std::optional<qint64> userId;
    ApiReply error;
    if (!readCaller(request, userId, error))
        return error;
    const std::optional<int> page = PageNumber::read(request);
    if (!page)
        return PageNumber::refusal();
    // The key is trimmed before its checks. Its length is counted in QString units.
    const QString key = request.field("key").trimmed();
    if (key.isEmpty())
        return ApiReply::refusal(QStringLiteral("请输入搜索内容"));
    if (key.size() > kMaxKeyLength)
        return ApiReply::refusal(QStringLiteral("搜索内容太长"));
    // The database's pattern matching stops at a NUL: what follows one would be ignored (the whole key, for
    // one that starts with it, which would match everything).
    if (key.contains(QChar(u'\0')))
        return ApiReply::refusal(QStringLiteral("搜索内容不正确"));
    const QString pattern = containsPattern(key);
    QSqlQuery topicQuery = m_db.run(
        QStringLiteral("SELECT id FROM topics WHERE json_extract(record, '$.content') LIKE ? ESCAPE '\\'"
                       " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"),
        {pattern, kPageSize, PageNumber::offset(*page, kPageSize)});
    // Topics match on their content text, are paged like the feed, and have circle_name removed as
    // in viewTopic.
    QJsonArray topics = topicRecords(topicQuery, userId);
    for (QJsonValueRef topic : topics) {
        QJsonObject record = topic.toObject();
        record.remove("circle_name");
        topic = record;
    }
    QJsonObject data{{"topic", topics}};
    // Unless type is exactly "topic", circles whose name or description match are added as well.
    // These are all returned in id order, without paging.
    if (request.field("type") != QLatin1String("topic")) {
        QSqlQuery circleQuery = m_db.run(
            QStringLiteral(
                "SELECT id, record FROM circles WHERE json_extract(record, '$.name') LIKE ? ESCAPE '\\'"
                " OR json_extract(record, '$.description') LIKE ? ESCAPE '\\' ORDER BY id"),
            {pattern, pattern});
        QJsonArray circles;
        while (circleQuery.next())
            circles.append(circleRecord(circleQuery.value(0).toLongLong(), circleQuery.value(1).toString()));
        data.insert("circle", circles);
    }
    return ApiReply::success(data);
}

ApiReply CircleHandlers::msgList(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    // The inner JOIN on topics skips any event whose topic no longer exists. Only the newest
    // kMaxMessages events by others are returned.
    QSqlQuery query = m_db.run(
        QStringLiteral(
            "SELECT e.kind, e.topic_id, e.comment_id, e.created_at, u.nick_name, u.avatar,"
            " IFNULL(c.content, ''), t.record FROM circle_events e"
            " JOIN topics t ON t.id = e.topic_id LEFT JOIN users u ON u.id = e.actor_id"
            " LEFT JOIN comments c ON c.id = e.comment_id"
            " WHERE e.owner_id = ? AND e.actor_id != ? ORDER BY e.created_at DESC, e.id DESC LIMIT ?"),
        {*userId, *userId, kMaxMessages});
    QJsonArray messages;
    while (query.next()) {
        const bool like = query.value(0).toString() == QLatin1String("like");
        const QJsonObject topic = parseRecord(query.value(7).toString());
        QStringList pictures;
        for (const QJsonValue &picture : topic.value("pictures").toArray())
            pictures << picture.toString();
        QJsonObject message{
            {"avatar", query.value(5).toString()},
            {"nick_name", query.value(4).toString()},
            {"create_time", timeText(query.value(3).toLongLong())},
            {"topic_content", pictures.isEmpty() ? topic.value("content").toString() : pictures.join('|')},
            {"topic_content_type", pictures.isEmpty() ? "text" : "image"},
            {"type", like ? "like" : "comment"},
            {"topic_id", query.value(1).toLongLong()},
        };
        // Only comment messages carry the comment's text and id.
        if (!like) {
            message.insert("content", query.value(6).toString());
            message.insert("comment_id", query.value(2).toLongLong());
        }
        messages.append(message);
    }
    // All of the owner's events are marked seen, not only those returned above, so msgTip then
    // counts zero.
    m_db.run(QStringLiteral("UPDATE circle_events SET unseen = 0 WHERE owner_id = ?"), {*userId});
    return ApiReply::success(messages);
}

} // namespace velunto::sandbox
