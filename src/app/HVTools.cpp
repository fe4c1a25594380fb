/*
 * Measures the size text needs when word-wrapped within a given content size, using the 15-point
 * system font unless a font is passed.
 */
#include "HVTools.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

namespace velunto::app {

QSizeF HVTools::getLabelWidthWithText(const QString &text, const std::optional<QFont> &font,
                                      const QSizeF &contentSize)
{
    return ui::TextMeasure::sizeOfText(text, font.value_or(ui::Font::systemFont(15)), contentSize,
                                       ui::LineBreakMode::WordWrap);
}

} // namespace velunto::app
