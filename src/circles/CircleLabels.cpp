/*
 * Builds a label in one step: named, given its font and text colour, and owned by `parent`.
 */
#include "CircleLabels.h"

#include "platform/ui/views/Label.h"

namespace velunto::circles {

ui::Label *CircleLabels::named(QWidget *parent, const QString &name, const QFont &font,
                               const QColor &textColor)
{
    auto *label = new ui::Label(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextColor(textColor);
    return label;
}

} // namespace velunto::circles
