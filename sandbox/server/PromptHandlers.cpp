/*
 * Answers the task-prompt request with a Y or N flag per My Tasks tab, drawn from the user's
 * unseen step rows, and keeps each user's answer until the database generation changes.
 */
#include "server/PromptHandlers.h"

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/Database.h"
#include "server/Router.h"
#include "server/TokenStore.h"

#include <QSqlQuery>

namespace velunto::sandbox {

PromptHandlers::PromptHandlers(Database &db, TokenStore &tokens) : m_db(db), m_tokens(tokens) {}

void PromptHandlers::registerRoutes(Router &router)
{
    router.add("/Prompt/TaskPrompt", {"POST"}, [this](const ApiRequest &r) { return taskPrompt(r); });
}

ApiReply PromptHandlers::taskPrompt(const ApiRequest &request)
{
    const std::optional<qint64> userId = m_tokens.userForAccessToken(request.field("access_token"));
    if (!userId)
        return ApiReply::invalidToken();
    // A kept answer is reused only while Database::generation is unchanged since it was built;
    // after any change the flags are recomputed.
    const auto kept = m_answers.constFind(*userId);
    if (kept != m_answers.constEnd() && kept->generation == m_db.generation())
        return kept->reply;
    // Step states map onto the tabs: in progress, waiting for review, rejected, passed (done).
    QJsonObject flags{{"all", "N"}, {"in", "N"}, {"wait", "N"}, {"reject", "N"}, {"done", "N"}};
    QSqlQuery query = m_db.run(
        QStringLiteral("SELECT DISTINCT status FROM user_steps WHERE user_id = ? AND unseen = 1"), {*userId});
    while (query.next()) {
        const QString status = query.value(0).toString();
        // Status "pass" shows on the done tab and other statuses on the tab of the same name; a
        // status matching no key is ignored, and any flag that is set also sets "all".
        const QString tab = status == QLatin1String("pass") ? QStringLiteral("done") : status;
        if (flags.contains(tab)) {
            flags.insert(tab, "Y");
            flags.insert("all", "Y");
        }
    }
    ApiReply reply = ApiReply::success(flags);
    // The answer is stored with the generation read here and replaces the user's earlier one.
    m_answers.insert(*userId, {m_db.generation(), reply});
    return reply;
}

} // namespace velunto::sandbox
