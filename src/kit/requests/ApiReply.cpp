/*
 * Builds ApiReply values for each outcome and reads the server's envelope from the body. object()
 * turns an array or null body into an empty map, so on such bodies every reader gives its empty or
 * false value.
 */
#include "ApiReply.h"

#include "platform/foundation/Json.h"

namespace velunto::kit {

ApiReply ApiReply::answered(const QVariant &body, int httpStatus)
{
    return ApiReply(Outcome::Answered, httpStatus, body);
}

ApiReply ApiReply::unreadable(int httpStatus)
{
    // No body is kept for an unreadable reply, so every envelope reader gives its empty value.
    return ApiReply(Outcome::Unreadable, httpStatus, {});
}

ApiReply ApiReply::networkFailed(int httpStatus, const QVariant &body, net::HttpError why)
{
    return ApiReply(Outcome::NetworkFailed, httpStatus, body, why);
}

ApiReply ApiReply::notSent()
{
    // Status 0 and a null body: nothing was sent, so there is nothing to read.
    return ApiReply(Outcome::NotSent, 0, {});
}

bool ApiReply::isStatusTrue() const
{
    // False for an array body or a missing key, since object() is then empty.
    return foundation::boolValue(object(), QStringLiteral("status"));
}

QVariant ApiReply::data() const
{
    return object().value(QStringLiteral("data"));
}

QVariantList ApiReply::dataList() const
{
    return foundation::listValue(object(), QStringLiteral("data"));
}

std::optional<QVariantMap> ApiReply::firstRecord() const
{
    const QVariantList list = dataList();
    // Example: data [{"id":1}] gives that map; data [] or [3] gives nothing.
    if (list.isEmpty() || list.first().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return list.first().toMap();
}

QString ApiReply::errMessage() const
{
    return foundation::stringValue(object(), QStringLiteral("errMessage"));
}

} // namespace velunto::kit
