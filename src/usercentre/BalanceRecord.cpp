/*
 * Turns a wallet balance reply into a BalanceRecord and formats amounts in yuan.
 */
#include "BalanceRecord.h"

#include "kit/requests/ApiReply.h"
#include "platform/foundation/Json.h"

namespace velunto::usercentre {

std::optional<BalanceRecord> BalanceRecord::fromReply(const kit::ApiReply &reply)
{
    const std::optional<QVariantMap> record = reply.firstRecord();
    if (!record)
        return std::nullopt;
    const QVariant bonus = record->value(QStringLiteral("bonus"));
    const std::optional<foundation::Money> money = foundation::Money::fromValue(bonus);
    // A `bonus` that Money cannot read drops the whole record, even when `point` and `bindStatus`
    // are present.
    if (!money)
        return std::nullopt;
    BalanceRecord result;
    // The server's text is kept as sent, beside the parsed amount that yuanText formats through
    // Money::toString.
    result.bonusText = foundation::stringValue(bonus);
    result.bonus = *money;
    result.point = foundation::stringValue(*record, QStringLiteral("point"));
    result.bindStatus = foundation::boolValue(*record, QStringLiteral("bindStatus"));
    return result;
}

QString BalanceRecord::yuanText(foundation::Money money)
{
    return money.toString() + QStringLiteral("元");
}

} // namespace velunto::usercentre
