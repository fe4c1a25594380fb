/*
 * Lists every user-centre path: the wallet's first, then the sign-in's, then the settings'.
 */
#include "UserCentreApi.h"

#include "SettingsApi.h"
#include "SignInApi.h"
#include "WalletApi.h"

namespace velunto::usercentre {

QStringList UserCentreApi::paths()
{
    return WalletApi::paths() + SignInApi::paths() + SettingsApi::paths();
}

} // namespace velunto::usercentre
