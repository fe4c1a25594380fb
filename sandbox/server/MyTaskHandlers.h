#pragma once

#include "server/HandlerGroup.h"

#include <QString>
#include <functional>

namespace velunto::sandbox {

class ApiRequest;
class Database;
class TokenStore;
struct ApiReply;

// A user's own tasks, by the state of their step records, and the notices kept for them. Both need the
// user's access token; pages of ten, newest first.
class MyTaskHandlers : public HandlerGroup
{
public:
    static constexpr int kPageSize = 10;

    MyTaskHandlers(Database &db, TokenStore &tokens, std::function<QString()> apiBase);
    void registerRoutes(Router &router) override;

    // The tab of a task from its step states and its step count: "done", "reject", "wait" or "in".
    static QString tabOf(const QStringList &statuses, int stepCount);

private:
    ApiReply managerList(const ApiRequest &request);
    ApiReply myNotice(const ApiRequest &request);

    Database &m_db;
    TokenStore &m_tokens;
    std::function<QString()> m_apiBase;
};

} // namespace velunto::sandbox
