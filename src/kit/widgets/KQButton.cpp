/*
 * Builds buttons through one full factory. The shorter overloads pass an empty title, invalid
 * colours, null images, no font and radius 0, which the full one treats as unset. The title is
 * always set, and every other property is applied only when given. The background falls back to
 * transparent, and the image view always scales to fit.
 */
#include "KQButton.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::kit {

using ui::Button;
using ui::Image;

Button *KQButton::buttonFrame(const QRectF &frame, const Image &normalImage, const Image &selectImage)
{
    return buttonFrame(frame, QString(), QColor(), std::nullopt, normalImage, selectImage, 0, QColor(),
                       QColor(), Image(), Image());
}

Button *KQButton::buttonFrame(const QRectF &frame, const QString &title, const Image &normalImage)
{
    // The same picture fills the normal, pressed and selected states.
    return buttonFrame(frame, title, QColor(), std::nullopt, normalImage, normalImage, 0, QColor(), QColor(),
                       Image(), Image());
}

Button *KQButton::buttonFrame(const QRectF &frame, const QString &title, const QColor &titleColor,
                              const std::optional<QFont> &titleFont)
{
    // Title only: no pictures, so the title, colour and font alone make the button.
    return buttonFrame(frame, title, titleColor, titleFont, Image(), Image(), 0, QColor(), QColor(), Image(),
                       Image());
}

Button *KQButton::buttonFrame(const QRectF &frame, const QString &title, const QColor &titleColor,
                              const Image &normalImage, const Image &selectImage, const Image &bgImage)
{
    // The background picture is accepted but never forwarded; both background image slots are
    // passed null.
    Q_UNUSED(bgImage);
    return buttonFrame(frame, title, titleColor, std::nullopt, normalImage, selectImage, 0, QColor(),
                       QColor(), Image(), Image());
}

Button *KQButton::buttonFrame(const QRectF &frame, const QString &title, const QColor &titleColor,
                              const std::optional<QFont> &titleFont, float cornerRadius,
                              const QColor &borderColor, const QColor &bgColor)
{
    return buttonFrame(frame, title, titleColor, titleFont, Image(), Image(), cornerRadius, borderColor,
                       bgColor, Image(), Image());
}

Button *KQButton::buttonFrame(const QRectF &frame, const QString &title, const QColor &titleColor,
                              const std::optional<QFont> &titleFont, const Image &normalImage,
                              const Image &selectImage, float cornerRadius, const QColor &borderColor,
                              const QColor &bgColor, const Image &normalBgImage, const Image &selectBgImage)
{
    auto *button = new Button(frame);
    button->setTitle(title, Button::Normal);
    if (titleColor.isValid())
        button->setTitleColor(titleColor, Button::Normal);
    if (titleFont)
        button->titleLabel()->setFont(*titleFont);
    // A state without a picture of its own falls back to the normal one, so only given pictures are set.
    if (!normalImage.isNull()) {
        button->setImage(normalImage, Button::Normal);
        button->setImage(normalImage, Button::Highlighted);
    }
    if (!selectImage.isNull())
        button->setImage(selectImage, Button::Selected);
    // Clipping goes with the radius so content is cut to the rounded corners. A border is only
    // drawn inside this branch, so a valid borderColor with radius 0 draws nothing.
    if (cornerRadius > 0) {
        button->setCornerRadius(cornerRadius);
        button->setClipsToBounds(true);
        if (borderColor.isValid())
            button->setBorder(1, borderColor);
    }
    // Always set: an invalid colour such as QColor() gives transparent rather than leaving the
    // button's own background.
    button->setBackgroundColor(bgColor.isValid() ? bgColor : QColor(Qt::transparent));
    if (!normalBgImage.isNull())
        button->setBackgroundImage(normalBgImage, Button::Normal);
    if (!selectBgImage.isNull())
        button->setBackgroundImage(selectBgImage, Button::Selected);
    // Set last and on every button, so pictures keep their aspect ratio within the image view
    // whichever overload made the button.
    button->imageView()->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
    return button;
}

} // namespace velunto::kit
