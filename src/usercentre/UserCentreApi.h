#pragma once

#include <QStringList>

namespace velunto::usercentre {

// The user centre's requests, by subject: WalletApi (balance, withdrawals, payout account), SignInApi (the
// daily sign-in) and SettingsApi (the about record, feedback). Each takes the tool or screen that sends it
// and answers with a kit::ApiResult.
class UserCentreApi
{
public:
    // Every path the user centre sends, as sent.
    static QStringList paths();
};

} // namespace velunto::usercentre
