/*
 * Reads app settings from the shared config and the access token from user defaults.
 */
#include "Settings.h"

#include "DefaultsKeys.h"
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
    // Converted with stringValue, so an absent entry reads as empty.
    return foundation::stringValue(foundation::UserDefaults::standard().objectForKey(keys::kAccessToken));
}

} // namespace velunto::kit
