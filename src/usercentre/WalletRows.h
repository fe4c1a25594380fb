#pragma once

#include <QRectF>
#include <QString>

namespace velunto::ui {
class Button;
class Label;
} // namespace velunto::ui

namespace velunto::usercentre {

// Pieces the wallet screens share.
class WalletRows
{
public:
    // A white full-width row button with a title and an arrow.
    static ui::Button *rowButton(const QRectF &frame, const QString &title);
    // A blue rounded action button with a white title of 15.
    static ui::Button *actionButton(const QRectF &frame, const QString &title);
    // A label in the system font of `size` and colour (48,48,48) unless given.
    static ui::Label *label(const QRectF &frame, const QString &text, qreal size);
};

} // namespace velunto::usercentre
