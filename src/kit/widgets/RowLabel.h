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
    // Sets the label's system font to `size`, less by half points while its text is wider than the label,
    // down to kSmallestFontSize (where the text is cut).
    static void fitFontToWidth(ui::Label *label, qreal size);

    static constexpr qreal kSmallestFontSize = 8;
};

} // namespace velunto::kit
