/*
 * Makes one-line row labels and shrinks a label's font in half-point steps until its current text
 * fits its current width.
 */
#include "RowLabel.h"

#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextMeasure.h"

namespace velunto::kit {

ui::Label *RowLabel::make(qreal fontSize, const QColor &color, const QString &name)
{
    auto *label = new ui::Label;
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setNumberOfLines(1);
    return label;
}

void RowLabel::fitFontToWidth(ui::Label *label, qreal size)
{
    qreal fitted = size;
    // Each pass measures the text again, so the text and frame must be set before the call. For
    // example, at size 15 with text that fits at 13.5, three steps run.
    while (fitted > kSmallestFontSize &&
           ui::TextMeasure::sizeOfText(label->text(), ui::Font::systemFont(fitted), 0).width() >
               label->width())
        fitted -= 0.5;
    label->setFont(ui::Font::systemFont(fitted));
}

} // namespace velunto::kit
