#pragma once

#include "platform/ui/views/Image.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

namespace velunto::ui {
class Button;
}

namespace velunto::kit {

// How screens make their buttons. Every member fills what it does not take with nothing (no title, no
// colour, no font, no pictures, radius 0) and hands over to the full member. An empty font, an invalid
// colour or a null picture is left unset; a missing background colour gives a clear background. A border
// is drawn only with a corner radius above 0. The caller adds the new button to a superview.
class KQButton
{
public:
    // No title; `normalImage` when normal or pressed, `selectImage` when selected.
    static ui::Button *buttonFrame(const QRectF &frame, const ui::Image &normalImage,
                                   const ui::Image &selectImage);
    // The one picture in every state.
    static ui::Button *buttonFrame(const QRectF &frame, const QString &title, const ui::Image &normalImage);
    static ui::Button *buttonFrame(const QRectF &frame, const QString &title, const QColor &titleColor,
                                   const std::optional<QFont> &titleFont);
    // `bgImage` is not used.
    static ui::Button *buttonFrame(const QRectF &frame, const QString &title, const QColor &titleColor,
                                   const ui::Image &normalImage, const ui::Image &selectImage,
                                   const ui::Image &bgImage);
    static ui::Button *buttonFrame(const QRectF &frame, const QString &title, const QColor &titleColor,
                                   const std::optional<QFont> &titleFont, float cornerRadius,
                                   const QColor &borderColor, const QColor &bgColor);
    static ui::Button *buttonFrame(const QRectF &frame, const QString &title, const QColor &titleColor,
                                   const std::optional<QFont> &titleFont, const ui::Image &normalImage,
                                   const ui::Image &selectImage, float cornerRadius,
                                   const QColor &borderColor, const QColor &bgColor,
                                   const ui::Image &normalBgImage, const ui::Image &selectBgImage);
};

} // namespace velunto::kit
