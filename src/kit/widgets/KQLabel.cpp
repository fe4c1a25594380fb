/*
 * Builds labels through one full factory. The shorter overloads pass left alignment, no background
 * colour, zero lines and, where missing, an empty text. Font and text colour are applied only when
 * given, while background, alignment, line count and text are always set.
 */
#include "KQLabel.h"

#include "platform/ui/views/Label.h"

namespace velunto::kit {

ui::Label *KQLabel::labelFrame(const QRectF &frame, const std::optional<QFont> &font, const QColor &textColor)
{
    return labelFrame(frame, font, textColor, QColor(), Qt::AlignLeft, 0, QString());
}

ui::Label *KQLabel::labelFrame(const QRectF &frame, const std::optional<QFont> &font, const QColor &textColor,
                               const QString &text)
{
    return labelFrame(frame, font, textColor, QColor(), Qt::AlignLeft, 0, text);
}

ui::Label *KQLabel::labelFrame(const QRectF &frame, const std::optional<QFont> &font, const QColor &textColor,
                               const QColor &bgColor, Qt::Alignment textAlignment, const QString &text)
{
    return labelFrame(frame, font, textColor, bgColor, textAlignment, 0, text);
}

ui::Label *KQLabel::labelFrame(const QRectF &frame, const std::optional<QFont> &font, const QColor &textColor,
                               const QColor &bgColor, Qt::Alignment textAlignment, int numLines,
                               const QString &text)
{
    auto *label = new ui::Label(frame);
    if (font)
        label->setFont(*font);
    if (textColor.isValid())
        label->setTextColor(textColor);
    // An invalid colour gives a clear background rather than the label's own, unlike font and text
    // colour, which are simply skipped when not given.
    label->setBackgroundColor(bgColor.isValid() ? bgColor : QColor(Qt::transparent));
    label->setTextAlignment(textAlignment);
    label->setNumberOfLines(numLines);
    label->setText(text);
    return label;
}

} // namespace velunto::kit
