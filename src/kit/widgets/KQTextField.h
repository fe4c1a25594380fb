#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

namespace velunto::ui {
class TextField;
}

namespace velunto::kit {

// How screens make their text fields. An empty font or an invalid colour is left unset; a border is drawn
// only with a radius above 0. The caller adds the new field to a superview.
class KQTextField
{
public:
    // Clear background.
    static ui::TextField *TextFieldFrame(const QRectF &frame, const QColor &textColor,
                                         const std::optional<QFont> &textFont, const QString &placeholderText,
                                         float radius, const QColor &borderColor);
    // An invalid `bgColor` gives a clear background.
    static ui::TextField *TextFieldFrame(const QRectF &frame, const QColor &textColor,
                                         const std::optional<QFont> &textFont, const QString &placeholderText,
                                         float radius, const QColor &borderColor, const QColor &bgColor);
};

} // namespace velunto::kit
