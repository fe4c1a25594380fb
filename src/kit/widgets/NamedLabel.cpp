/*
 * Builds a styled label in one call: name, system font, colour and optional alignment, placed in
 * `parent` when one is given.
 */
#include "NamedLabel.h"

#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"

namespace velunto::kit {

ui::Label *NamedLabel::make(const QString &name, qreal fontSize, const QColor &color, QWidget *parent,
                            Qt::Alignment alignment)
{
    auto *label = new ui::Label(parent);
    label->setObjectName(name);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    // An empty flag set tests false, so the label's own default alignment stays.
    if (alignment)
        label->setTextAlignment(alignment);
    return label;
}

} // namespace velunto::kit
