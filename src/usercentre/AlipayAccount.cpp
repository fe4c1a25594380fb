/*
 * Reads and writes the bound payment account in the standard user defaults. Each account is
 * stamped with the current user's id, so stored() hands it back only to that user.
 */
#include "AlipayAccount.h"

#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

namespace velunto::usercentre {

namespace {

QString currentUserId()
{
    return foundation::stringValue(foundation::UserDefaults::standard().objectForKey(kit::keys::kId));
}

} // namespace

AlipayAccount AlipayAccount::stored()
{
    foundation::UserDefaults &defaults = foundation::UserDefaults::standard();
    const QString owner = foundation::stringValue(defaults.objectForKey(kit::keys::kAlipayOwner));
    // An account stored under id 7 reads as empty once user 9 is logged in, and so does one stored
    // with no owner.
    if (owner.isEmpty() || owner != currentUserId())
        return {};
    return {defaults.stringForKey(kit::keys::kAlipayName), defaults.stringForKey(kit::keys::kAlipayUser)};
}

void AlipayAccount::store(const QString &name, const QString &user)
{
    foundation::UserDefaults &defaults = foundation::UserDefaults::standard();
    defaults.setObject(kit::keys::kAlipayName, name);
    defaults.setObject(kit::keys::kAlipayUser, user);
    defaults.setObject(kit::keys::kAlipayOwner, currentUserId());
}

} // namespace velunto::usercentre
