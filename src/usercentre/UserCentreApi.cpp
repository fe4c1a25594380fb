#include "UserCentreApi.h"

#include "kit/ConfigKeys.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UrlCoding.h"

namespace velunto::usercentre {

QString UserCentreApi::url(const QString &path)
{
    return kit::setting(kit::config::kApiBase) + path;
}

QString UserCentreApi::urlWithToken(const QString &path)
{
    return url(path) + QStringLiteral("access_token=") +
           foundation::UrlCoding::encodeQueryValue(kit::storedAccessToken());
}

bool UserCentreApi::isReadable(const QVariant &reply)
{
    return reply.typeId() == QMetaType::QVariantMap;
}

bool UserCentreApi::isStatusTrue(const QVariant &reply)
{
    return isReadable(reply) && foundation::boolValue(reply.toMap(), QStringLiteral("status"));
}

std::optional<QVariantMap> UserCentreApi::firstRecord(const QVariant &reply)
{
    const QVariantList data = foundation::listValue(reply.toMap(), QStringLiteral("data"));
    if (data.isEmpty() || data.first().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return data.first().toMap();
}

QString UserCentreApi::errMessage(const QVariant &reply)
{
    return foundation::stringValue(reply.toMap(), QStringLiteral("errMessage"));
}

} // namespace velunto::usercentre
