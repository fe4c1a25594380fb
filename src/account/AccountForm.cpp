/*
 * Builds the account screens' form widgets. Small factories each make one icon, hairline, field or
 * button, while the two row builders place an icon, a field and a hairline (plus the code button
 * and a separator in the code row) and add them to a scroll view. Positions come from RowMetrics
 * and centredOn(), which line each control up on its icon's vertical centre. acceptsCode() decides
 * whether a typed SMS code may be sent.
 */
#include "AccountForm.h"

#include "SmsCodeCountdown.h"
#include "kit/screens/KQScrollView.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/KQTextField.h"
#include "kit/widgets/Palette.h"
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

ui::Button *AccountForm::addFormButton(kit::KQScrollView *content, const QRectF &frame, const QString &title,
                                       const QString &name, QObject *receiver,
                                       const std::function<void()> &tapped)
{
    ui::Button *button = blueButton(frame, title, 16, 4);
    button->setObjectName(name);
    // `tapped` is captured by copy, so the caller's function object need not outlive the button.
    button->addTarget(receiver, [tapped](ui::Button *) { tapped(); });
    content->addMySubView(button);
    return button;
}

ui::Button *AccountForm::codeButton(const QRectF &frame)
{
    return kit::KQButton::buttonFrame(frame, SmsCodeCountdown::idleTitle(), kit::palette::red(),
                                      ui::Font::systemFont(13));
}

bool AccountForm::acceptsCode(const QString &typed, const QString &sent)
{
    if (!sent.isEmpty())
        return typed == sent;
    // Compiled once and shared by every call; with no `sent` code, 123456 passes while 12345 or
    // 12a456 fail, and with a `sent` code only an exact match passes.
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    return sixDigits.match(typed).hasMatch();
}

AccountForm::FieldRow AccountForm::addFieldRow(kit::KQScrollView *content, const RowMetrics &metrics,
                                               qreal iconY, const QString &iconName,
                                               const QString &placeholder)
{
    const qreal contentWidth = content->width();
    const QRectF iconFrame(metrics.margin, iconY, metrics.iconSide, metrics.iconSide);
    content->addMySubView(icon(iconName, iconFrame));
    // Example with content 375 wide, margin 20, icon 20, gap 10, row 44 and iconY 100: the icon is
    // centred at y 110, and the field starts at x 50, is 305 wide and spans y 88 to 132, so the
    // line is 335 wide at y 132.
    const qreal fieldX = iconFrame.right() + metrics.gap;
    ui::TextField *text =
        field(centredOn(iconFrame, fieldX, contentWidth - metrics.margin - fieldX, metrics.rowHeight), 15,
              placeholder);
    content->addMySubView(text);
    const QRectF line(metrics.margin, text->frame().bottom(), contentWidth - 2 * metrics.margin, 1);
    content->addMySubView(hairline(line));
    return {text, line};
}

AccountForm::CodeRow AccountForm::addCodeRow(kit::KQScrollView *content, const RowMetrics &metrics,
                                             qreal iconY, const QString &placeholder, qreal separatorShift,
                                             qreal separatorInset)
{
    const qreal right = content->width() - metrics.margin;
    const QRectF iconFrame(metrics.margin, iconY, metrics.iconSide, metrics.iconSide);
    content->addMySubView(icon(QStringLiteral("singin_yz"), iconFrame));
    // The button is laid out first because the separator and the field are both measured from its
    // frame.
    ui::Button *button = codeButton(centredOn(iconFrame, right - 80, 80, metrics.rowHeight));
    content->addMySubView(button);
    const QRectF buttonFrame = button->frame();
    // With content 375 wide, margin 20, shift 10, inset 8 and a 44-high button, the button starts
    // at x 275 and the separator sits at x 265, 28 high; with gap 10, the field from x 50 is 205
    // wide.
    const QRectF separator(buttonFrame.x() - separatorShift, buttonFrame.y() + separatorInset, 1,
                           buttonFrame.height() - 2 * separatorInset);
    content->addMySubView(hairline(separator));
    const qreal fieldX = iconFrame.right() + metrics.gap;
    ui::TextField *text =
        field(QRectF(fieldX, buttonFrame.y(), separator.x() - metrics.gap - fieldX, buttonFrame.height()), 15,
              placeholder);
    content->addMySubView(text);
    // right minus margin is the content width less both margins, the same width addFieldRow()
    // gives its line.
    const QRectF line(metrics.margin, text->frame().bottom(), right - metrics.margin, 1);
    content->addMySubView(hairline(line));
    return {text, button, line};
}

QRectF AccountForm::centredOn(const QRectF &other, qreal x, qreal width, qreal height)
{
    return QRectF(x, other.center().y() - height / 2, width, height);
}

} // namespace velunto::account
