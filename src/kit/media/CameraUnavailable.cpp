/*
 * Supplies the fixed camera-unavailable text and shows it as a toast through KQToastView.
 */
#include "CameraUnavailable.h"

#include "kit/widgets/KQToastView.h"

namespace velunto::kit {

QString CameraUnavailable::text()
{
    return QStringLiteral("相机不可用");
}

void CameraUnavailable::toast()
{
    KQToastView::showText(text());
}

} // namespace velunto::kit
