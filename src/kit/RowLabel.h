#pragma once

#include <QColor>
#include <QString>

namespace velunto::ui {
class Label;
}

namespace velunto::kit {

// The labels of list rows.
class RowLabel
{
public:
    // A one-line label of the system font at `fontSize` in `color`, named `name` (when given).
    static ui::Label *make(qreal fontSize, const QColor &color, const QString &name = QString());
};

} // namespace velunto::kit
