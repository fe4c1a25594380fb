#pragma once

#include "platform/foundation/NotificationObservation.h"

namespace velunto::usercentre {

// Held by a screen that shows the balance: set once a withdrawal may have moved the balance (WalletApi
// posts the notice), so a figure shown before it is known to be stale; the screen clears it when it shows a
// figure asked for since.
class BalanceOutdatedFlag
{
public:
    BalanceOutdatedFlag();
    BalanceOutdatedFlag(const BalanceOutdatedFlag &) = delete;
    BalanceOutdatedFlag &operator=(const BalanceOutdatedFlag &) = delete;

    bool isSet() const { return m_set; }
    void clear() { m_set = false; }

private:
    bool m_set = false;
    foundation::NotificationObservation m_observation;
};

} // namespace velunto::usercentre
