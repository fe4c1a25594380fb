#pragma once

#include <QRectF>
#include <QString>
#include <QVariant>

namespace velunto::ui {
class Button;
class ImageView;
class TextField;
class View;
} // namespace velunto::ui

namespace velunto::account {

// The pieces the account forms are built of: small icons before the fields, hairlines under them, plain
// fields and the wide blue buttons. The caller adds each to its view.
class AccountForm
{
public:
    // The picture `name` in `frame`.
    static ui::ImageView *icon(const QString &name, const QRectF &frame);
    // A one-point grey line.
    static ui::View *hairline(const QRectF &frame);
    // A field in the system font of `fontSize` with `placeholder`.
    static ui::TextField *field(const QRectF &frame, qreal fontSize, const QString &placeholder);
    // White text of `fontSize` on the brand blue, corners of `radius`.
    static ui::Button *blueButton(const QRectF &frame, const QString &title, qreal fontSize, qreal radius);
    // The phone number's code button ("获取验证码", red, size 13).
    static ui::Button *codeButton(const QRectF &frame);
    // What a refused reply tells the user: its `errMessage`, or "服务器数据出错" when the reply is no
    // object or has none.
    static QString refusalText(const QVariant &reply);
    // Whether a typed SMS code may be sent. A server that sends the code back in its reply (`sent`) is
    // held to it; ours keeps its codes and checks them itself, so without one the typed code only needs
    // the form of a code, six digits, and the server's answer says the rest.
    static bool acceptsCode(const QString &typed, const QString &sent);
    // A frame at `x`, `width` x `height`, whose vertical centre is that of `other`.
    static QRectF centredOn(const QRectF &other, qreal x, qreal width, qreal height);
};

} // namespace velunto::account
