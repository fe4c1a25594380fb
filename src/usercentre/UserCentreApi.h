#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace velunto::usercentre {

// Addresses and reply reading shared by the user-centre screens.
class UserCentreApi
{
public:
    // The API base followed by `path` ("/User/GetUserBonus?").
    static QString url(const QString &path);
    // The API base, `path` and "access_token=" with the stored token encoded as one query value.
    static QString urlWithToken(const QString &path);
    // Whether `reply` is an envelope whose `status` is true.
    static bool isStatusTrue(const QVariant &reply);
    // The first element of `data` when it is a record; nothing otherwise.
    static std::optional<QVariantMap> firstRecord(const QVariant &reply);
    // The envelope's `errMessage`.
    static QString errMessage(const QVariant &reply);
    // Whether `reply` was read at all (a JSON object).
    static bool isReadable(const QVariant &reply);
};

} // namespace velunto::usercentre
