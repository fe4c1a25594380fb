/*
 * Builds text fields through one full factory; the shorter overload passes a transparent
 * background. Colour, font and border apply only when given, the background falls back to
 * transparent, and every field clips to its bounds.
 */
#include "KQTextField.h"

#include "platform/ui/views/TextField.h"

namespace velunto::kit {

ui::TextField *KQTextField::TextFieldFrame(const QRectF &frame, const QColor &textColor,
                                           const std::optional<QFont> &textFont,
                                           const QString &placeholderText, float radius,
                                           const QColor &borderColor)
{
    return TextFieldFrame(frame, textColor, textFont, placeholderText, radius, borderColor,
                          QColor(Qt::transparent));
}

ui::TextField *KQTextField::TextFieldFrame(const QRectF &frame, const QColor &textColor,
                                           const std::optional<QFont> &textFont,
                                           const QString &placeholderText, float radius,
                                           const QColor &borderColor, const QColor &bgColor)
{
    auto *field = new ui::TextField(frame);
    if (textColor.isValid())
        field->setTextColor(textColor);
    if (textFont)
        field->setFont(*textFont);
    // The border depends on the radius: radius 0 with a valid borderColor leaves the field
    // borderless.
    if (radius > 0) {
        field->setCornerRadius(radius);
        if (borderColor.isValid())
            field->setBorder(1, borderColor);
    }
    field->setBackgroundColor(bgColor.isValid() ? bgColor : QColor(Qt::transparent));
    field->setPlaceholder(placeholderText);
    // Clipping is always on, whether or not corners are rounded, so contents stay inside the
    // frame.
    field->setClipsToBounds(true);
    return field;
}

} // namespace velunto::kit
