/*
 * Returns the width of the application's screen bounds, in points.
 */
#include "ScreenMetrics.h"

#include "platform/ui/containers/Application.h"

namespace velunto::kit {

qreal screenWidth()
{
    return ui::Application::screenBounds().width();
}

} // namespace velunto::kit
