#pragma once

#include "server/HandlerGroup.h"

namespace velunto::sandbox {

class ApiRequest;
class Database;
class TokenStore;
struct ApiReply;

// The task-prompt flags: which My Tasks tabs have news the user has not seen.
class PromptHandlers : public HandlerGroup
{
public:
    PromptHandlers(Database &db, TokenStore &tokens);
    void registerRoutes(Router &router) override;

private:
    ApiReply taskPrompt(const ApiRequest &request);

    Database &m_db;
    TokenStore &m_tokens;
};

} // namespace velunto::sandbox
