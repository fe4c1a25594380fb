#pragma once

#include "server/HandlerGroup.h"

#include <QJsonObject>
#include <QString>

#include <functional>

namespace velunto::sandbox {

class ApiRequest;
class Database;
class FaultTable;
class PushChannel;
class SmsCodes;
class UserStore;
struct ApiReply;

// Operator actions and fault switches under /admin/. Only loopback clients that send the admin token
// (header X-Admin-Token, the content of <data dir>/admin-token) are served. Bodies are JSON objects.
class AdminHandlers : public HandlerGroup
{
public:
    static constexpr const char *kPrefix = "/admin/";

    // Delivers the held answers of a path (every path when empty) and says how many.
    using Release = std::function<int(const QString &path)>;

    AdminHandlers(QString adminToken, Database &db, FaultTable &faults, UserStore &users, SmsCodes &smsCodes,
                  PushChannel &push, Release release = {});
    void registerRoutes(Router &router) override;

private:
    bool isAuthorised(const ApiRequest &request) const;
    ApiReply setFault(const QJsonObject &body);
    ApiReply clearFaults(const QJsonObject &body);
    ApiReply release(const QJsonObject &body);
    ApiReply reviewStep(const QJsonObject &body);
    // A review files a task notice for the user: "已通过" or "已驳回".
    void fileReviewNotice(qint64 userId, qint64 stepId, bool passed, const QString &reason);
    ApiReply notify(const QJsonObject &body);
    ApiReply setBalance(const QJsonObject &body);
    ApiReply lastSmsCode(const QJsonObject &body);
    ApiReply advanceClock(const QJsonObject &body);
    ApiReply setClock(const QJsonObject &body);
    ApiReply reviewWithdrawal(const QJsonObject &body);
    ApiReply flushLog(const QJsonObject &body);
    int passedSteps(qint64 userId, qint64 taskId);
    void payRewardOnce(qint64 userId, qint64 stepId);

    QString m_adminToken;
    Database &m_db;
    FaultTable &m_faults;
    UserStore &m_users;
    SmsCodes &m_smsCodes;
    PushChannel &m_push;
    Release m_release;
};

} // namespace velunto::sandbox
