/*
 * Measures text by building a TextLines and reading its size, so measuring breaks lines the same
 * way drawing does.
 */
#include "TextMeasure.h"

#include "TextLines.h"

namespace velunto::ui {

QSizeF TextMeasure::sizeOfText(const QString &text, const QFont &font, qreal maxWidth, LineBreakMode mode,
                               int maxLines)
{
    return TextLines(text, font, maxWidth, mode, maxLines).size();
}

QSizeF TextMeasure::sizeOfText(const QString &text, const QFont &font, const QSizeF &bounds,
                               LineBreakMode mode)
{
    QSizeF size = TextLines(text, font, bounds.width(), mode).size();
    // The box height caps the reported height, not the line count: three lines in a two-line-high
    // box report the box height.
    if (bounds.height() > 0)
        size.setHeight(qMin(size.height(), bounds.height()));
    return size;
}

} // namespace velunto::ui
