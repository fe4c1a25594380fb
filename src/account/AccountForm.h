#pragma once

#include <QRectF>
#include <QString>
#include <functional>

class QObject;

namespace velunto::ui {
class Button;
class ImageView;
class TextField;
class View;
} // namespace velunto::ui

namespace velunto::kit {
class KQScrollView;
}

namespace velunto::account {

// The pieces the account forms are built of: small icons before the fields, hairlines under them, plain
// fields and the wide blue buttons. The caller adds each to its view, but for the rows, which add
// themselves.
class AccountForm
{
public:
    // The measures of a form's rows: an icon at `margin` from the left, its field `gap` after it, centred on
    // the icon and `rowHeight` high, and a hairline under the field, `margin` in from either side.
    struct RowMetrics
    {
        qreal margin;
        qreal iconSide;
        qreal gap;
        qreal rowHeight;
    };
    struct FieldRow
    {
        ui::TextField *field;
        QRectF line;
    };
    struct CodeRow
    {
        ui::TextField *field;
        ui::Button *button;
        QRectF line;
    };

    // A row of the icon `iconName` at `iconY` and a field (system font 15) reaching to the right margin.
    static FieldRow addFieldRow(kit::KQScrollView *content, const RowMetrics &metrics, qreal iconY,
                                const QString &iconName, const QString &placeholder);
    // The SMS code's row at `iconY`: the code icon, the code button (80 wide) at the right margin, a
    // separator `separatorShift` left of the button and `separatorInset` short of its ends, and the code's
    // field between the icon and the separator.
    static CodeRow addCodeRow(kit::KQScrollView *content, const RowMetrics &metrics, qreal iconY,
                              const QString &placeholder, qreal separatorShift, qreal separatorInset);
    // The picture `name` in `frame`.
    static ui::ImageView *icon(const QString &name, const QRectF &frame);
    // A one-point grey line.
    static ui::View *hairline(const QRectF &frame);
    // A field in the system font of `fontSize` with `placeholder`.
    static ui::TextField *field(const QRectF &frame, qreal fontSize, const QString &placeholder);
    // White text of `fontSize` on the brand blue, corners of `radius`.
    static ui::Button *blueButton(const QRectF &frame, const QString &title, qreal fontSize, qreal radius);
    // A form's main button (a blue button of size 16, corners of 4) named `name`, added to `content`;
    // `tapped` runs while `receiver` lives.
    static ui::Button *addFormButton(kit::KQScrollView *content, const QRectF &frame, const QString &title,
                                     const QString &name, QObject *receiver,
                                     const std::function<void()> &tapped);
    // The phone number's code button ("获取验证码", red, size 13).
    static ui::Button *codeButton(const QRectF &frame);
    // Whether a typed SMS code may be sent. A server that sends the code back in its reply (`sent`) is
    // held to it; ours keeps its codes and checks them itself, so without one the typed code only needs
    // the form of a code, six digits, and the server's answer says the rest.
    static bool acceptsCode(const QString &typed, const QString &sent);
    // A frame at `x`, `width` x `height`, whose vertical centre is that of `other`.
    static QRectF centredOn(const QRectF &other, qreal x, qreal width, qreal height);
};

} // namespace velunto::account
