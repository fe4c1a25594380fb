#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

namespace velunto::ui {
class Label;
}

namespace velunto::kit {

// How screens make their labels. An empty font (std::nullopt) or an invalid colour leaves the label's own;
// a missing background colour gives a clear background. The caller adds the new label to a superview.
class KQLabel
{
public:
    // Left aligned, any number of lines, no text.
    static ui::Label *labelFrame(const QRectF &frame, const std::optional<QFont> &font,
                                 const QColor &textColor);
    // Left aligned, any number of lines.
    static ui::Label *labelFrame(const QRectF &frame, const std::optional<QFont> &font,
                                 const QColor &textColor, const QString &text);
    // Any number of lines.
    static ui::Label *labelFrame(const QRectF &frame, const std::optional<QFont> &font,
                                 const QColor &textColor, const QColor &bgColor, Qt::Alignment textAlignment,
                                 const QString &text);
    // numLines 0: as many lines as the text needs.
    static ui::Label *labelFrame(const QRectF &frame, const std::optional<QFont> &font,
                                 const QColor &textColor, const QColor &bgColor, Qt::Alignment textAlignment,
                                 int numLines, const QString &text);
};

} // namespace velunto::kit
