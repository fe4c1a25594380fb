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

// The account forms: hairlines under the fields, the text typed, the small grey links.
inline QColor hairline()
{
    return QColor(228, 228, 228);
}
inline QColor inputText()
{
    return QColor(48, 48, 48);
}
inline QColor linkGrey()
{
    return QColor(151, 151, 151);
}

} // namespace velunto::kit::palette
