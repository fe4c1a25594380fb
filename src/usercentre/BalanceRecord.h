#pragma once

#include "platform/foundation/Money.h"

#include <QString>
#include <optional>

namespace velunto::kit {
class ApiReply;
}

namespace velunto::usercentre {

// The balance record the wallet's balance request answers with: the first element of `data`.
struct BalanceRecord
{
    // `bonus` exactly as the server sent it, and read as an amount.
    QString bonusText;
    foundation::Money bonus;
    QString point;
    bool bindStatus = false;

    // The record of a reply; nothing when its first `data` element is not a record or its `bonus` is not an
    // amount.
    static std::optional<BalanceRecord> fromReply(const kit::ApiReply &reply);
    // "12.50元".
    static QString yuanText(foundation::Money money);
};

} // namespace velunto::usercentre
