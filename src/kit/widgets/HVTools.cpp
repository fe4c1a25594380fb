/*
 * Measures the room text takes when wrapped at word breaks inside a bounding size, using the
 * 15-point system font when no font is given.
 */
#include "HVTools.h"

#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextMeasure.h"

namespace velunto::kit {

QSizeF HVTools::getLabelWidthWithText(const QString &text, const std::optional<QFont> &font,
                                      const QSizeF &contentSize)
{
    return ui::TextMeasure::sizeOfText(text, font.value_or(ui::Font::systemFont(15)), contentSize,
                                       ui::LineBreakMode::WordWrap);
}

} // namespace velunto::kit
