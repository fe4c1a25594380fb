/*
 * Reads app settings from the shared Config and the access token from standard user defaults, and
 * turns them into form fields for API requests.
 */
#include "Settings.h"

#include "ConfigKeys.h"
#include "DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

namespace velunto::kit {

QString setting(const QString &key)
{
    return foundation::Config::shared().value(key);
}

QString storedAccessToken()
{
    return foundation::stringValue(foundation::UserDefaults::standard().objectForKey(keys::kAccessToken));
}

QVariantMap clientCredentials()
{
    return {{QStringLiteral("client_id"), setting(config::kClientId)},
            {QStringLiteral("client_secret"), setting(config::kClientSecret)}};
}

void addAccessTokenIfSignedIn(QVariantMap &fields)
{
    const QString token = storedAccessToken();
    // Both checks must pass. isLogin() may set its flag from stored keys alone, and an empty
    // stored token still adds nothing.
    if (KQUser::share()->isLogin() && !token.isEmpty())
        fields.insert(keys::kAccessToken, token);
}

} // namespace velunto::kit
