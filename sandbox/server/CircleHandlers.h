#pragma once

#include "server/HandlerGroup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

class QSqlQuery;

namespace velunto::sandbox {

class ApiRequest;
class ClientCredentials;
class Database;
class TokenStore;
struct ApiReply;

// The circles community: circles and joining them, the topic feed (ten topics a page, newest first),
// one topic with its comments, comments and replies, likes, writing and deleting topics, and the count of
// unread likes and comments on the caller's topics; one circle's topics, following a circle, the hot
// keywords, the search of circles and topics, and the list of likes and comments on the caller's topics.
class CircleHandlers : public HandlerGroup
{
public:
    static constexpr int kPageSize = 10;
    static constexpr int kMaxPictures = 6;
    static constexpr int kMaxTextLength = 5000;
    static constexpr int kMaxMessages = 200;
    static constexpr int kMaxKeyLength = 100;

    CircleHandlers(Database &db, TokenStore &tokens, const ClientCredentials &credentials);
    void registerRoutes(Router &router) override;

private:
    // The caller of a read: a user by token, nobody with the client credentials; an error reply otherwise.
    // `tokenOptional` lets a read go through with no credential at all.
    bool readCaller(const ApiRequest &request, std::optional<qint64> &userId, ApiReply &error,
                    bool tokenOptional = false);

    ApiReply listTopic(const ApiRequest &request);
    ApiReply listCircle(const ApiRequest &request);
    ApiReply joinCircle(const ApiRequest &request);
    ApiReply viewTopic(const ApiRequest &request);
    ApiReply createComment(const ApiRequest &request);
    ApiReply deleteTopic(const ApiRequest &request);
    ApiReply likeTopic(const ApiRequest &request, bool like);
    ApiReply createTopic(const ApiRequest &request);
    ApiReply msgTip(const ApiRequest &request);
    ApiReply listCircleTopic(const ApiRequest &request);
    ApiReply focusCircle(const ApiRequest &request);
    ApiReply hotKey(const ApiRequest &request);
    ApiReply searchAll(const ApiRequest &request);
    ApiReply msgList(const ApiRequest &request);

    // The records of the topic ids one query gives in its first column.
    QJsonArray topicRecords(QSqlQuery &query, std::optional<qint64> viewer);

    QJsonObject circleRecord(qint64 circleId, const QString &recordText) const;
    QJsonObject topicRecord(qint64 topicId, std::optional<qint64> viewer);

    Database &m_db;
    TokenStore &m_tokens;
    const ClientCredentials &m_credentials;
};

} // namespace velunto::sandbox
