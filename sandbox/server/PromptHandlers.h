#pragma once

#include "server/ApiReply.h"
#include "server/HandlerGroup.h"

#include <QHash>

namespace velunto::sandbox {

class ApiRequest;
class Database;
class TokenStore;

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
    // The app asks for the flags on every screen it opens: each user's answer is kept until the data
    // changes.
    struct KeptAnswer
    {
        quint64 generation = 0;
        ApiReply reply;
    };
    QHash<qint64, KeptAnswer> m_answers;
};

} // namespace velunto::sandbox
