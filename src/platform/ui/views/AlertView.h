#pragma once

#include "AlertViewDelegate.h"
#include "OverlayShowing.h"
#include "View.h"
#include "WeakDelegate.h"
#include "platform/foundation/NotificationObservation.h"

#include <QStringList>
#include <functional>

namespace velunto::ui {

class Button;
class Label;
class TextField;

// An alert inside the window: a white rounded box 270 points wide over a dimmed window, with a bold title,
// a message, optionally one text field, and its buttons below hairlines. The cancel button, when there is
// one, is index 0 and the others follow in order. A tap on a button tells the delegate and the callback
// and takes the alert away; nothing waits for it.
class AlertView : public View
{
    Q_OBJECT
public:
    enum class Style { Default, PlainTextInput };
    static constexpr qreal kBoxWidth = 270;

    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles = {});
    ~AlertView() override;

    QString title() const;
    QString message() const;
    // Weak: a delegate that is a QObject is forgotten when it is destroyed.
    AlertViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }
    // Runs after the delegate with the tapped button's index.
    void setCallback(std::function<void(int buttonIndex)> callback)
    {
        m_showing.setCallback(std::move(callback));
    }

    Style alertViewStyle() const { return m_style; }
    void setAlertViewStyle(Style style);
    // The text field of the PlainTextInput style (index 0), else nullptr.
    TextField *textFieldAtIndex(int index) const;

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_hasCancelButton ? 0 : -1; }
    Button *buttonAtIndex(int index) const;

    // Puts the alert above everything in the key window (a top-level view when there is no window).
    // Showing a shown alert does nothing.
    void show();
    // Shown and not yet taken away (whether or not the window itself is on screen).
    bool isVisible() const { return m_showing.isShown(); }
    // Takes the alert away without telling anyone.
    void dismiss();

    // The box that holds the content, in the alert's coordinates.
    QRectF boxFrame() const;

protected:
    void layoutSubviews() override;

private:
    void buttonTapped(int index);

    View *m_box;
    Label *m_titleLabel;
    Label *m_messageLabel;
    TextField *m_textField = nullptr;
    QList<Button *> m_buttons;
    QList<View *> m_hairlines;
    WeakDelegate<AlertViewDelegate> m_delegate;
    Style m_style = Style::Default;
    bool m_hasCancelButton = false;
    OverlayShowing m_showing;
    // The keyboard notices, while the alert has its text field; ended before the field goes.
    foundation::NotificationObservation m_keyboardShowObservation;
    foundation::NotificationObservation m_keyboardHideObservation;
};

} // namespace velunto::ui
