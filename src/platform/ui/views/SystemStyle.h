#pragma once

#include <QColor>
#include <QtGlobal>

// The system's colours and sizes that more than one of its views draws with (the alert and the action sheet
// draw their buttons and separators alike). A value only one file uses stays in that file, under a name of
// its own.
namespace velunto::ui::system_style {

// A separating line's width.
inline constexpr qreal kHairline = 1;
// A button's title.
inline const QColor kButtonBlue(0, 122, 255);
// A separating line.
inline const QColor kHairlineColor(219, 219, 223);
// A button's background while pressed.
inline const QColor kPressedColor(229, 229, 234);

} // namespace velunto::ui::system_style
