/*
 * Static factories for the wallet screens' shared widgets. rowButton builds a white button holding
 * a title label (made by label() at size 18) and a right-arrow image. actionButton hands all of
 * its styling to KQButton, using the brand colour. Each call allocates a new widget and returns it
 * to the caller.
 */
#include "WalletRows.h"

#include "kit/widgets/KQButton.h"
#include "kit/widgets/Palette.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

ui::Button *WalletRows::rowButton(const QRectF &frame, const QString &title)
{
    auto *button = new ui::Button(frame);
    button->setBackgroundColor(Qt::white);
    // The label spans the whole button frame, so the title starts at the button's left edge.
    // Turning off its interaction lets taps fall through to the button.
    ui::Label *text = label(QRectF(0, 0, frame.width(), frame.height()), title, 18);
    text->setUserInteractionEnabled(false);
    button->addSubview(text);
    auto *arrow = new ui::ImageView(ui::Image::named(QStringLiteral("rightArrow")));
    // The arrow is 15 by 15 and sits 25 from the right edge. A y of 12.5 centres it vertically
    // only in a row 40 high (12.5 + 7.5 = 20).
    arrow->setFrame(QRectF(frame.width() - 25, 12.5, 15, 15));
    // Like the label, the arrow ignores touches so the whole row stays one tap target.
    arrow->setUserInteractionEnabled(false);
    button->addSubview(arrow);
    return button;
}

ui::Button *WalletRows::actionButton(const QRectF &frame, const QString &title)
{
    // The empty QColor is passed for KQButton's border-colour slot, leaving that styling to
    // KQButton.
    return kit::KQButton::buttonFrame(frame, title, Qt::white, ui::Font::systemFont(15), 5, QColor(),
                                      kit::palette::brand());
}

ui::Label *WalletRows::label(const QRectF &frame, const QString &text, qreal size)
{
    auto *result = new ui::Label(frame);
    result->setText(text);
    result->setFont(ui::Font::systemFont(size));
    result->setTextColor(kit::palette::textDark());
    return result;
}

} // namespace velunto::usercentre
