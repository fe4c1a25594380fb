#pragma once

#include "LineBreakMode.h"

#include <QFont>
#include <QSizeF>
#include <QString>

namespace velunto::ui {

// The size a text needs in a font: the widest line and the height of all lines, unrounded. It breaks lines
// exactly as Label draws them.
class TextMeasure
{
public:
    // Within `maxWidth` (<= 0: one line per paragraph), keeping at most `maxLines` lines (0: any).
    static QSizeF sizeOfText(const QString &text, const QFont &font, qreal maxWidth,
                             LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0);
    // Within a bounding box: lines no wider than its width, a height of at most its height (<= 0: any).
    static QSizeF sizeOfText(const QString &text, const QFont &font, const QSizeF &bounds,
                             LineBreakMode mode = LineBreakMode::WordWrap);
};

} // namespace velunto::ui
