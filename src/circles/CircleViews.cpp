/*
 * Makes the labels and hairlines of the circle views, each with its object name, font and colour
 * or line colour.
 */
#include "CircleViews.h"

#include "kit/widgets/KQLabel.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

namespace velunto::circles {

ui::Label *CircleViews::label(QWidget *parent, const QString &name, const QFont &font,
                              const QColor &textColor)
{
    auto *label = new ui::Label(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextColor(textColor);
    return label;
}

// Unlike label(), this one starts with an empty frame and is added to `parent` explicitly.
ui::Label *CircleViews::addLabel(ui::View *parent, const QString &name, const QFont &font,
                                 const QColor &textColor)
{
    auto *label = kit::KQLabel::labelFrame(QRectF(), font, textColor);
    label->setObjectName(name);
    parent->addSubview(label);
    return label;
}

ui::View *CircleViews::line(QWidget *parent)
{
    // Only the colour is set; the frame is left to the caller's layout.
    auto *line = new ui::View(parent);
    line->setBackgroundColor(kit::palette::line());
    return line;
}

} // namespace velunto::circles
