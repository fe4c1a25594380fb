#include "TextField.h"

#include "EditVetoValidator.h"
#include "Font.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace velunto::ui {

namespace {
QSizeF sizeOf(const QWidget *widget)
{
    if (const auto *view = qobject_cast<const View *>(widget))
        return view->frame().size();
    return QSizeF(widget->size());
}
} // namespace

TextField::TextField(QWidget *parent) : View(parent), m_lineEdit(new QLineEdit(this))
{
    m_lineEdit->setFrame(false);
    m_lineEdit->setAutoFillBackground(false);
    QPalette palette = m_lineEdit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(199, 199, 205));
    m_lineEdit->setPalette(palette);
    m_lineEdit->setFont(Font::systemFont(Font::kDefaultSize));
    m_lineEdit->setTextMargins(0, 0, 0, 0);
    setFocusProxy(m_lineEdit);
    m_lineEdit->installEventFilter(this);

    m_lineEdit->setValidator(
        new EditVetoValidator([this](const QString &proposed) { return accepts(proposed); }, m_lineEdit));
    connect(m_lineEdit, &QLineEdit::textChanged, this, [this](const QString &text) { m_text = text; });
    connect(m_lineEdit, &QLineEdit::textEdited, this, &TextField::editingChanged);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &TextField::returnKeyPressed);
}

TextField::TextField(const QRectF &frame, QWidget *parent) : TextField(parent)
{
    setFrame(frame);
}

TextField::~TextField()
{
    // A line edit that has the focus loses it as the widget underneath goes, after this field's own parts,
    // and asks its validator then: it must not ask this field.
    m_lineEdit->setValidator(nullptr);
}

bool TextField::accepts(const QString &proposed) const
{
    // Text set from code, and checks of the text as it stands, are not the user's edits.
    if (m_settingText || !m_veto || proposed == m_text)
        return true;
    const TextChange change = TextChange::between(m_text, proposed);
    return m_veto(change.range, change.replacement);
}

void TextField::setText(const QString &text)
{
    m_settingText = true;
    m_lineEdit->setText(text);
    m_settingText = false;
    m_text = text;
}

QString TextField::placeholder() const
{
    return m_lineEdit->placeholderText();
}

void TextField::setPlaceholder(const QString &placeholder)
{
    m_lineEdit->setPlaceholderText(placeholder);
}

QColor TextField::placeholderColor() const
{
    return m_lineEdit->palette().color(QPalette::PlaceholderText);
}

void TextField::setPlaceholderColor(const QColor &color)
{
    QPalette palette = m_lineEdit->palette();
    palette.setColor(QPalette::PlaceholderText, color);
    m_lineEdit->setPalette(palette);
}

QFont TextField::font() const
{
    return m_lineEdit->font();
}

void TextField::setFont(const QFont &font)
{
    m_lineEdit->setFont(font);
}

QColor TextField::textColor() const
{
    return m_lineEdit->palette().color(QPalette::Text);
}

void TextField::setTextColor(const QColor &color)
{
    QPalette palette = m_lineEdit->palette();
    palette.setColor(QPalette::Text, color);
    m_lineEdit->setPalette(palette);
}

Qt::Alignment TextField::textAlignment() const
{
    return m_lineEdit->alignment() & Qt::AlignHorizontal_Mask;
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    m_lineEdit->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

bool TextField::isSecureTextEntry() const
{
    return m_lineEdit->echoMode() == QLineEdit::Password;
}

void TextField::setSecureTextEntry(bool secure)
{
    m_lineEdit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    // Only a hint to the input method: what may be typed is for the veto hook to say.
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (type) {
    case KeyboardType::NumberPad:
        hints = Qt::ImhDigitsOnly;
        break;
    case KeyboardType::DecimalPad:
        hints = Qt::ImhFormattedNumbersOnly;
        break;
    case KeyboardType::PhonePad:
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case KeyboardType::EmailAddress:
        hints = Qt::ImhEmailCharactersOnly;
        break;
    case KeyboardType::Default:
        break;
    }
    m_lineEdit->setInputMethodHints(hints);
}

void TextField::setClearButtonMode(ClearButtonMode mode)
{
    m_clearButtonMode = mode;
    updateClearButton();
}

void TextField::updateClearButton()
{
    // The clear button shows only while the text is being edited, not on a field that merely holds text.
    const bool editing = m_lineEdit->hasFocus();
    m_lineEdit->setClearButtonEnabled(m_clearButtonMode == ClearButtonMode::WhileEditing && editing);
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    // Turning the button off deletes it: not while the focus is still moving (whoever moves it may be
    // walking the field's children), but once it has arrived.
    if (watched == m_lineEdit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        QMetaObject::invokeMethod(this, &TextField::updateClearButton, Qt::QueuedConnection);
    return View::eventFilter(watched, event);
}

void TextField::setLeftView(QWidget *view)
{
    if (m_leftView == view)
        return;
    if (m_leftView)
        m_leftView->deleteLater();
    m_leftView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutSubviews();
}

bool TextField::becomeFirstResponder()
{
    if (!isEnabled() || isViewHidden())
        return false;
    m_lineEdit->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TextField::resignFirstResponder()
{
    m_lineEdit->clearFocus();
    return true;
}

bool TextField::isFirstResponder() const
{
    return m_lineEdit->hasFocus() || window()->focusWidget() == m_lineEdit;
}

void TextField::layoutSubviews()
{
    qreal left = 0;
    if (m_leftView) {
        const QSizeF size = sizeOf(m_leftView);
        View::setWidgetFrame(m_leftView,
                             QRectF(0, (height() - size.height()) / 2, size.width(), size.height()));
        left = size.width();
    }
    View::setWidgetFrame(m_lineEdit, QRectF(left, 0, qMax<qreal>(0, width() - left), height()));
}

} // namespace velunto::ui
