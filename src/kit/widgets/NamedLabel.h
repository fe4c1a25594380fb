#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace velunto::ui {
class Label;
}

namespace velunto::kit {

// How cells and panels make the labels they name: the system font of `fontSize` in `color`, one line.
class NamedLabel
{
public:
    // A label named `name` inside `parent` (none: the caller adds it); an empty `alignment` leaves the
    // label's own.
    static ui::Label *make(const QString &name, qreal fontSize, const QColor &color,
                           QWidget *parent = nullptr, Qt::Alignment alignment = {});
};

} // namespace velunto::kit
