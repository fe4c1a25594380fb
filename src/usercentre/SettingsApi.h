#pragma once

#include "kit/requests/ApiResult.h"

#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace velunto::kit {
class KQBaseViewContrller;
}

namespace velunto::usercentre {

// The settings' and the feedback form's requests, sent on the screen's form path.
class SettingsApi
{
public:
    // "/Setup/GetVeluntoInfo?": the about record (the operator's contacts).
    static void getVeluntoInfo(kit::KQBaseViewContrller &screen,
                               std::function<void(const kit::ApiResult<QVariantMap> &)> done);
    // "/Setup/Feedback?": the feedback `content` with the device's model and the keys of the pictures
    // stored for it; the value is the server's thanks.
    static void feedback(kit::KQBaseViewContrller &screen, const QString &phoneModel, const QString &content,
                         const QStringList &pictureKeys,
                         std::function<void(const kit::ApiResult<QString> &)> done);

    static QStringList paths();
};

} // namespace velunto::usercentre
