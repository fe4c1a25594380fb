/*
 * Names the device by the system's product name as Qt reports it, or "Desktop" when Qt gives none.
 */
#include "DeviceModel.h"

#include <QSysInfo>

namespace velunto::usercentre {

QString DeviceModel::generic()
{
    const QString product = QSysInfo::prettyProductName();
    return product.isEmpty() ? QStringLiteral("Desktop") : product;
}

} // namespace velunto::usercentre
