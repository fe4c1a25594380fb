#pragma once

#include "server/HandlerGroup.h"
#include "server/LoginThrottle.h"
#include "server/UserStore.h"

#include <QString>

namespace velunto::sandbox {

class ApiRequest;
class ClientCredentials;
class Database;
class SmsCodes;
class TokenStore;
struct ApiReply;

// Login and token exchange, registration with an SMS code, password recovery and change, and the
// profile paths.
class AccountHandlers : public HandlerGroup
{
public:
    AccountHandlers(Database &db, UserStore &users, TokenStore &tokens, SmsCodes &smsCodes,
                    const ClientCredentials &credentials);
    void registerRoutes(Router &router) override;

private:
    ApiReply login(const ApiRequest &request);
    // Back from checking a password of an account: counts the attempt and answers it.
    ApiReply finishLogin(const UserStore::StoredPassword &account, const QString &phone, bool matches);
    ApiReply accessToken(const ApiRequest &request);
    ApiReply registrationCode(const ApiRequest &request);
    ApiReply registration(const ApiRequest &request);
    ApiReply recoveryCode(const ApiRequest &request);
    ApiReply recovery(const ApiRequest &request);
    ApiReply passwordChange(const ApiRequest &request);
    ApiReply userInfo(const ApiRequest &request);
    ApiReply profileUpdate(const ApiRequest &request);
    ApiReply issueSmsCode(const QString &phone, const QString &purpose);
    // Hashes the new password off the server's thread, then stores it and ends the user's logins.
    ApiReply changePassword(qint64 userId, const QString &password, const QString &result);

    Database &m_db;
    UserStore &m_users;
    TokenStore &m_tokens;
    SmsCodes &m_smsCodes;
    const ClientCredentials &m_credentials;
    LoginThrottle m_loginThrottle;
    // What a login for a phone without an account is checked against: it matches no password.
    const UserStore::PasswordHash m_standInPassword;
};

} // namespace velunto::sandbox
