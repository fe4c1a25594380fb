#pragma once

#include <QtGlobal>

namespace velunto::kit {

// The width of the screen the app runs on, in points.
qreal screenWidth();

} // namespace velunto::kit
