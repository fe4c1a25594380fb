#pragma once

#include "server/HandlerGroup.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velunto::sandbox {

class ApiRequest;
class Database;
class TokenStore;
struct ApiReply;

// The object store (multipart upload of token, key, file and an optional crc32) and the image CDN
// (GET /cdn/<key>). Objects live in the database; a key is only ever a value in a query.
class ObjectStore : public HandlerGroup
{
public:
    static constexpr qsizetype kMaxKeyLength = 200;
    // Non-empty, at most kMaxKeyLength printable characters, without "..", a leading "/" or "\\".
    static bool isValidKey(const QString &key);
    // Whether a user may name the picture under key in what they post (an avatar, a topic, feedback, a
    // proof): one they uploaded themselves, or one every user shares (the seed's). Another user's upload is
    // not theirs to use.
    static bool isUsableBy(Database &db, const QString &key, qint64 userId);

    ObjectStore(Database &db, TokenStore &tokens);
    void registerRoutes(Router &router) override;

    // Stores bytes under key unless the key is taken; answers the object's hash.
    std::optional<QString> store(const QString &key, const QByteArray &bytes, const QByteArray &contentType,
                                 std::optional<qint64> userId);

private:
    ApiReply upload(const ApiRequest &request);
    ApiReply download(const ApiRequest &request);

    Database &m_db;
    TokenStore &m_tokens;
};

} // namespace velunto::sandbox
