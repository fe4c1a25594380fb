#pragma once

#include "server/HandlerGroup.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace velunto::sandbox {

class ApiRequest;
class ClientCredentials;
class Database;
class TokenStore;
struct ApiReply;

// The task marketplace: the home banners, the task lists, and the pages the banners link to. Each path is
// one member; add a path by adding its member and one line in registerRoutes.
class TaskHandlers : public HandlerGroup
{
public:
    static constexpr int kPageSize = 10;

    // `apiBase` gives the running server's API base ("http://127.0.0.1:P"); texts of the seed holding
    // "{api}" or "{cdn}" are filled from it as they are served.
    TaskHandlers(Database &db, TokenStore &tokens, const ClientCredentials &credentials,
                 std::function<QString()> apiBase);
    void registerRoutes(Router &router) override;

    // A stored record with "{api}" and "{cdn}" filled in, nothing else changed.
    QJsonObject served(const QString &recordText) const;

private:
    ApiReply bannerDataList(const ApiRequest &request);
    ApiReply taskList(const ApiRequest &request);
    ApiReply activityPage(const ApiRequest &request);
    // Nothing when the request may read the lists: client credentials or a valid access token.
    std::optional<ApiReply> refusedCaller(const ApiRequest &request);

    Database &m_db;
    TokenStore &m_tokens;
    const ClientCredentials &m_credentials;
    std::function<QString()> m_apiBase;
};

} // namespace velunto::sandbox
