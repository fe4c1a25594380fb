#pragma once

#include <QColor>

// The app's colours by name.
namespace velunto::kit::palette {

// The brand blue of bars, buttons and selections.
inline QColor brand()
{
    return QColor(48, 193, 220);
}
// Red of prompts, dots and marks.
inline QColor red()
{
    return QColor(245, 73, 117);
}
// Greys, darkest first.
inline QColor textDark()
{
    return QColor(51, 51, 51);
}
inline QColor textGrey()
{
    return QColor(102, 102, 102);
}
inline QColor textLight()
{
    return QColor(153, 153, 153);
}
inline QColor disabledGrey()
{
    return QColor(170, 170, 170);
}
inline QColor line()
{
    return QColor(221, 221, 221);
}
inline QColor background()
{
    return QColor(240, 240, 240);
}

} // namespace velunto::kit::palette
