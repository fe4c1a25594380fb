#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace velunto::ui {
class Label;
}

namespace velunto::circles {

// How the topic views make their labels.
class CircleLabels
{
public:
    // A label in `parent`, named `name` for the tests, with `font` and `textColor`; one line, left aligned.
    static ui::Label *named(QWidget *parent, const QString &name, const QFont &font, const QColor &textColor);
};

} // namespace velunto::circles
