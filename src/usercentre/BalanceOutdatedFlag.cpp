/*
 * The constructor subscribes to WalletApi's balance notice, and each notice sets the flag. The
 * handler captures `this`, and copying is deleted.
 */
#include "BalanceOutdatedFlag.h"

#include "WalletApi.h"
#include "platform/foundation/NotificationCenter.h"

namespace velunto::usercentre {

BalanceOutdatedFlag::BalanceOutdatedFlag()
    : m_observation(foundation::NotificationCenter::defaultCenter().addObserver(
          WalletApi::kBalanceOutdatedNotification, [this](const QVariantMap &) { m_set = true; }))
{
}

} // namespace velunto::usercentre
