#include "AccountForm.h"

#include "SmsCodeCountdown.h"
#include "kit/KQButton.h"
#include "kit/KQTextField.h"
#include "kit/Palette.h"
#include "platform/foundation/Json.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"

#include <QRegularExpression>

namespace velunto::account {

ui::ImageView *AccountForm::icon(const QString &name, const QRectF &frame)
{
    auto *view = new ui::ImageView(frame);
    view->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
    view->setImage(ui::Image::named(name));
    return view;
}

ui::View *AccountForm::hairline(const QRectF &frame)
{
    auto *line = new ui::View(frame);
    line->setBackgroundColor(kit::palette::hairline());
    return line;
}

ui::TextField *AccountForm::field(const QRectF &frame, qreal fontSize, const QString &placeholder)
{
    return kit::KQTextField::TextFieldFrame(frame, kit::palette::inputText(), ui::Font::systemFont(fontSize),
                                            placeholder, 0, QColor());
}

ui::Button *AccountForm::blueButton(const QRectF &frame, const QString &title, qreal fontSize, qreal radius)
{
    return kit::KQButton::buttonFrame(frame, title, Qt::white, ui::Font::systemFont(fontSize), float(radius),
                                      QColor(), kit::palette::brand());
}

ui::Button *AccountForm::codeButton(const QRectF &frame)
{
    return kit::KQButton::buttonFrame(frame, SmsCodeCountdown::idleTitle(), kit::palette::red(),
                                      ui::Font::systemFont(13));
}

QString AccountForm::refusalText(const QVariant &reply)
{
    const QString message =
        foundation::stringValue(foundation::mapValue(reply), QStringLiteral("errMessage"));
    return message.isEmpty() ? QStringLiteral("服务器数据出错") : message;
}

bool AccountForm::acceptsCode(const QString &typed, const QString &sent)
{
    if (!sent.isEmpty())
        return typed == sent;
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    return sixDigits.match(typed).hasMatch();
}

QRectF AccountForm::centredOn(const QRectF &other, qreal x, qreal width, qreal height)
{
    return QRectF(x, other.center().y() - height / 2, width, height);
}

} // namespace velunto::account
