/*
 * Builds the one-line labels used in list rows.
 */
#include "RowLabel.h"

#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"

namespace velunto::kit {

ui::Label *RowLabel::make(qreal fontSize, const QColor &color, const QString &name)
{
    auto *label = new ui::Label;
    // An empty `name` leaves the label's object name untouched.
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setNumberOfLines(1);
    return label;
}

} // namespace velunto::kit
