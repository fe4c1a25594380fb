#include "ShareKit.h"

namespace velunto::services {

ShareKit &ShareKit::shared()
{
    static ShareKit kit;
    return kit;
}

bool ShareKit::handleOpenUrl(const QUrl &url) const
{
    const QString scheme = url.scheme();
    return scheme.startsWith(QLatin1String("wx"), Qt::CaseInsensitive) ||
           scheme.startsWith(QLatin1String("tencent"), Qt::CaseInsensitive) ||
           scheme.startsWith(QLatin1String("qq"), Qt::CaseInsensitive);
}

} // namespace velunto::services
