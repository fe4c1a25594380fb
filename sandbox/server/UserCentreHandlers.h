#pragma once

#include "server/HandlerGroup.h"

#include <QDate>
#include <QJsonObject>
#include <QtGlobal>

namespace velunto::sandbox {

class ApiRequest;
class ClientCredentials;
class Database;
class TokenStore;
struct ApiReply;

// The user centre: balance and coins, withdrawals to the bound payment account and their records, the
// daily sign-in calendar, the about record and feedback.
class UserCentreHandlers : public HandlerGroup
{
public:
    // Feedback texts are limited to this many UTF-16 code units.
    static constexpr int kFeedbackLimit = 200;
    static constexpr int kRecordsPerPage = 10;

    UserCentreHandlers(Database &db, TokenStore &tokens, const ClientCredentials &credentials);
    void registerRoutes(Router &router) override;

    // Today's date in China time (UTC+8, no daylight saving) on the sandbox's clock, whatever TZ says.
    static QDate chinaToday();
    // The coins a sign-in pays after `runBefore` consecutive days.
    static int rewardAfterRun(int runBefore) { return 5 + qMin(runBefore, 5); }

private:
    ApiReply userBonus(const ApiRequest &request);
    ApiReply userWithdraw(const ApiRequest &request);
    ApiReply bindAlipay(const ApiRequest &request);
    ApiReply withdrawRecordList(const ApiRequest &request);
    ApiReply registrationInfo(const ApiRequest &request);
    ApiReply registration(const ApiRequest &request);
    ApiReply veluntoInfo(const ApiRequest &request);
    ApiReply feedback(const ApiRequest &request);

    // The month record of `userId` for today.
    QJsonObject monthRecord(qint64 userId);
    bool isSignedOn(qint64 userId, const QDate &day);
    // Consecutive signed days ending with `day`, across months.
    int runEndingOn(qint64 userId, const QDate &day);

    Database &m_db;
    TokenStore &m_tokens;
    const ClientCredentials &m_credentials;
};

} // namespace velunto::sandbox
