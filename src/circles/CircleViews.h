#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace velunto::ui {
class Label;
class View;
} // namespace velunto::ui

namespace velunto::circles {

// How the circle cells and topic views make their labels and lines. `name` is the object name the tests
// find a view by.
class CircleViews
{
public:
    // A label in `parent` with `font` and `textColor`; one line, left aligned.
    static ui::Label *label(QWidget *parent, const QString &name, const QFont &font, const QColor &textColor);
    // A label as kit::KQLabel makes it (any number of lines, a clear background), added to `parent`.
    static ui::Label *addLabel(ui::View *parent, const QString &name, const QFont &font,
                               const QColor &textColor);
    // A hairline in `parent` (its frame set by the caller's layout).
    static ui::View *line(QWidget *parent);
};

} // namespace velunto::circles
