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
// Text and titles.
inline QColor textDark()
{
    return QColor(48, 48, 48);
}
// The tint of the tab bar.
inline QColor tabTint()
{
    return QColor(81, 70, 71);
}
// The pull-down header's state and last-update texts.
inline QColor pullDownText()
{
    return QColor(90, 90, 90);
}
inline QColor textGrey()
{
    return QColor(102, 102, 102);
}
inline QColor textLight()
{
    return QColor(153, 153, 153);
}
// Placeholders and buttons that can't be used (the phone platform's light grey).
inline QColor disabledGrey()
{
    return QColor(170, 170, 170);
}
// Hairlines between rows and fields.
inline QColor line()
{
    return QColor(228, 228, 228);
}
// The content area behind every screen.
inline QColor background()
{
    return QColor(245, 245, 245);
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

// The account pickers and profile rows: the window dimmed behind a bottom sheet, the sheet's bar, a row's
// value and a value not chosen yet.
inline QColor sheetDim()
{
    return QColor(0, 0, 0, 153);
}
inline QColor sheetBar()
{
    return QColor(239, 239, 239);
}
inline QColor profileValue()
{
    return QColor(153, 153, 153, 187);
}
inline QColor profileUnset()
{
    return QColor(200, 200, 200);
}

} // namespace velunto::kit::palette
