/*
 * Builds a white rounded box on a dimmed backdrop. The box holds title and message labels, an
 * optional text field, and buttons, each button paired with a hairline view by addButtonWithTitle.
 * setAlertViewStyle adds or removes the text field together with two keyboard observations, and
 * both of those relayout the alert. layoutSubviews measures the labels and places the field. It
 * then lays out the buttons side by side when there are exactly two and stacked otherwise, and
 * centres the box in the area above any keyboard. Taps go through buttonTapped to the
 * OverlayShowing member with a closure that tells the delegate.
 */
#include "AlertView.h"

#include "Button.h"
#include "Font.h"
#include "Label.h"
#include "OverlayShowing.h"
#include "SystemStyle.h"
#include "TextField.h"
#include "platform/ui/containers/Window.h"

#include "platform/foundation/NotificationCenter.h"

namespace velunto::ui {

namespace {
constexpr qreal kPadding = 16;
constexpr qreal kTopMargin = 20;
constexpr qreal kTitleToMessage = 4;
constexpr qreal kFieldHeight = 26;
constexpr qreal kContentToButtons = 20;
constexpr qreal kButtonHeight = 44;

Image pressedBackground()
{
    // A one-pixel image in the pressed colour; Button stretches its background image over its
    // bounds.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(system_style::kPressedColor);
    return Image(pixel);
}
} // namespace

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : m_box(new View), m_titleLabel(new Label), m_messageLabel(new Label)
{
    setObjectName(QStringLiteral("AlertView"));
    setBackgroundColor(QColor(0, 0, 0, 102));
    m_delegate = delegate;

    m_box->setBackgroundColor(Qt::white);
    m_box->setCornerRadius(12);
    m_box->setClipsToBounds(true);
    addSubview(m_box);

    for (Label *label : {m_titleLabel, m_messageLabel}) {
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        label->setTextAlignment(Qt::AlignHCenter);
        m_box->addSubview(label);
    }
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setText(title);
    m_messageLabel->setFont(Font::systemFont(13));
    m_messageLabel->setText(message);

    if (!cancelButtonTitle.isEmpty()) {
        // The button list is still empty here, so cancel becomes index 0.
        addButtonWithTitle(cancelButtonTitle);
        m_buttons.first()->titleLabel()->setFont(Font::boldSystemFont(17));
        // The flag is set after the add. The layout run inside addButtonWithTitle sees only one
        // button, so the cancel reordering does not apply yet.
        m_hasCancelButton = true;
    }
    for (const QString &other : otherButtonTitles)
        addButtonWithTitle(other);
}

AlertView::~AlertView() = default;

QString AlertView::title() const
{
    return m_titleLabel->text();
}

QString AlertView::message() const
{
    return m_messageLabel->text();
}

void AlertView::setAlertViewStyle(Style style)
{
    m_style = style;
    // The field and its observations are created only once; asking again for PlainTextInput keeps
    // the existing field.
    if (style == Style::PlainTextInput && !m_textField) {
        // The box keeps clear of the keyboard that comes up for its text field.
        auto &notices = foundation::NotificationCenter::defaultCenter();
        const auto relayout = [this](const QVariantMap &) { layoutSubviews(); };
        m_keyboardShowObservation = notices.addObserver(foundation::kKeyboardWillShowNotification, relayout);
        m_keyboardHideObservation = notices.addObserver(foundation::kKeyboardWillHideNotification, relayout);
        m_textField = new TextField;
        m_textField->setFont(Font::systemFont(13));
        m_textField->setBorder(system_style::kHairline, QColor(199, 199, 204));
        m_textField->setCornerRadius(4);
        m_textField->setBackgroundColor(Qt::white);
        m_textField->setLeftView(new View(QRectF(0, 0, 5, kFieldHeight)));
        m_box->addSubview(m_textField);
    } else if (style == Style::Default && m_textField) {
        m_textField->removeFromSuperview();
        m_textField = nullptr;
        m_keyboardShowObservation.reset();
        m_keyboardHideObservation.reset();
    }
    // Relayout opens or closes the field's space in the box.
    layoutSubviews();
}

TextField *AlertView::textFieldAtIndex(int index) const
{
    // There is only one field, so any index other than 0 gives nullptr, and so does index 0 when
    // the style is Default.
    return index == 0 ? m_textField : nullptr;
}

int AlertView::addButtonWithTitle(const QString &title)
{
    // The index is the list position before the append; it is captured for the tap and also
    // returned.
    const int index = int(m_buttons.size());
    auto *button = new Button;
    button->setTitle(title);
    button->setTitleColor(system_style::kButtonBlue);
    button->titleLabel()->setFont(Font::systemFont(17));
    button->setBackgroundImage(pressedBackground(), Button::Highlighted);
    button->addAction([this, index](Button *) { buttonTapped(index); });
    m_box->addSubview(button);
    m_buttons << button;
    auto *hairline = new View;
    hairline->setBackgroundColor(system_style::kHairlineColor);
    m_box->addSubview(hairline);
    m_hairlines << hairline;
    // Each added button relayouts right away, so the box grows as buttons are added.
    layoutSubviews();
    return index;
}

QString AlertView::buttonTitleAtIndex(int index) const
{
    const Button *button = buttonAtIndex(index);
    return button ? button->title() : QString();
}

Button *AlertView::buttonAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void AlertView::show()
{
    // The early return also keeps a second show from focusing the field again.
    if (m_showing.isShown())
        return;
    m_showing.show(this, nullptr);
    if (m_textField)
        m_textField->becomeFirstResponder();
}

void AlertView::dismiss()
{
    m_showing.dismiss(this);
}

void AlertView::buttonTapped(int index)
{
    m_showing.buttonTapped(this, index, [this, index] {
        if (AlertViewDelegate *listener = m_delegate.get())
            listener->alertViewClickedButtonAtIndex(this, index);
    });
}

QRectF AlertView::boxFrame() const
{
    return m_box->frame();
}

void AlertView::layoutSubviews()
{
    // 270 − 2 × 16 = 238 points of text width.
    const qreal textWidth = kBoxWidth - 2 * kPadding;
    qreal y = kTopMargin;
    for (Label *label : {m_titleLabel, m_messageLabel}) {
        label->setViewHidden(label->text().isEmpty());
        if (label->text().isEmpty())
            continue;
        // The 4-point gap is added only when both labels are shown.
        if (label == m_messageLabel && !m_titleLabel->text().isEmpty())
            y += kTitleToMessage;
        const QSizeF size = label->sizeThatFits(QSizeF(textWidth, 0));
        label->setFrame(QRectF(kPadding, y, textWidth, size.height()));
        y += size.height();
    }
    if (m_textField) {
        // 12 points of space above the field.
        y += 12;
        m_textField->setFrame(QRectF(kPadding, y, textWidth, kFieldHeight));
        y += kFieldHeight;
    }
    y += kContentToButtons;

    // Two buttons sit side by side, the cancel button on the left; otherwise they stack, cancel last.
    const qsizetype count = m_buttons.size();
    if (count == 2) {
        const qreal half = kBoxWidth / 2;
        for (qsizetype i = 0; i < 2; ++i) {
            // Each button is half the box, 135 points, and starts below the hairline. Index 0, the
            // cancel button when there is one, goes on the left.
            m_buttons[i]->setFrame(QRectF(i * half, y + system_style::kHairline, half, kButtonHeight));
            // The first hairline runs across the top of the box. The second is vertical at x = 135
            // and divides the two buttons.
            m_hairlines[i]->setFrame(
                i == 0 ? QRectF(0, y, kBoxWidth, system_style::kHairline)
                       : QRectF(half, y, system_style::kHairline, kButtonHeight + system_style::kHairline));
        }
        y += system_style::kHairline + kButtonHeight;
    } else {
        for (qsizetype row = 0; row < count; ++row) {
            qsizetype index = row;
            // With a cancel button and more than two buttons, the rows rotate. For three buttons,
            // rows 0, 1, 2 show indexes 1, 2, 0, which puts cancel last. A single button is not
            // reordered.
            if (m_hasCancelButton && count > 2)
                index = row + 1 < count ? row + 1 : 0;
            m_hairlines[index]->setFrame(QRectF(0, y, kBoxWidth, system_style::kHairline));
            m_buttons[index]->setFrame(QRectF(0, y + system_style::kHairline, kBoxWidth, kButtonHeight));
            y += system_style::kHairline + kButtonHeight;
        }
    }

    QRectF area = bounds();
    if (const auto *window = qobject_cast<const Window *>(parentWidget());
        window && window->isKeyboardVisible())
        area.setBottom(qMax<qreal>(y, window->keyboardFrame().top()));
    QRectF box(0, 0, kBoxWidth, y);
    box.moveCenter(area.center());
    // Only the position is rounded, so the box starts on whole points while keeping its exact
    // size.
    m_box->setFrame(QRectF(std::round(box.x()), std::round(box.y()), box.width(), box.height()));
}

} // namespace velunto::ui
