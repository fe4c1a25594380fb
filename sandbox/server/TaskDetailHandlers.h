#pragma once

#include "server/HandlerGroup.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace velunto::sandbox {

class ApiRequest;
class ClientCredentials;
class Database;
class TokenStore;
struct ApiReply;

// One task with its steps and the caller's progress, the reports of an opened address and of a started
// download, and the plain http pages a task shows: its step page and the register, questionnaire and
// download pages its steps open.
class TaskDetailHandlers : public HandlerGroup
{
public:
    TaskDetailHandlers(Database &db, TokenStore &tokens, const ClientCredentials &credentials);
    void registerRoutes(Router &router) override;

private:
    ApiReply taskDetail(const ApiRequest &request);
    // Openurl and Dowload: the step must carry one of `actions`.
    ApiReply reportStep(const ApiRequest &request, const QStringList &actions);
    ApiReply stepPage(const ApiRequest &request);
    ApiReply actionPage(const ApiRequest &request, const QString &kind);

    std::optional<QJsonObject> taskRecord(qint64 taskId, const ApiRequest &request);

    Database &m_db;
    TokenStore &m_tokens;
    const ClientCredentials &m_credentials;
};

} // namespace velunto::sandbox
