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

// One task with its steps and the caller's progress, the reports of an opened address and of a started
// download, and the plain http pages a task shows: its step page and the register, questionnaire and
// download pages its steps open.
class TaskDetailHandlers : public HandlerGroup
{
public:
    // apiBase: the server's own address for a caller on a plain or a secure connection; the links of a task
    // are made from it, never from what a request says its host is.
    TaskDetailHandlers(Database &db, TokenStore &tokens, const ClientCredentials &credentials,
                       std::function<QString(bool secure)> apiBase);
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
    std::function<QString(bool secure)> m_apiBase;
};

} // namespace velunto::sandbox
