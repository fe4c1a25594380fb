#pragma once

#include "ActionSheetDelegate.h"
#include "OverlayShowing.h"
#include "View.h"
#include "WeakDelegate.h"

#include <QStringList>
#include <functional>

namespace velunto::ui {

class Button;
class Label;

// A sheet of buttons at the bottom of the window over a dimmed window: an optional grey title, the
// destructive button (red), the other buttons, and apart from them the cancel button. Indexes: the
// destructive button first, then the others in order, the cancel button last. A tap on a button, or on
// the dimmed area (as the cancel button), tells the delegate and the callback and takes the sheet away.
class ActionSheet : public View
{
    Q_OBJECT
public:
    static constexpr qreal kMargin = 8;
    static constexpr qreal kRowHeight = 57;

    ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                const QString &destructiveButtonTitle, const QStringList &otherButtonTitles = {});
    ~ActionSheet() override;

    QString title() const;
    ActionSheetDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ActionSheetDelegate *delegate) { m_delegate = delegate; }
    void setCallback(std::function<void(int buttonIndex)> callback)
    {
        m_showing.setCallback(std::move(callback));
    }

    int numberOfButtons() const { return int(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const;
    Button *buttonAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    // Shows the sheet over the whole window that holds `view` (the key window when `view` is nullptr or
    // outside one). Showing a shown sheet does nothing.
    void showInView(QWidget *view);
    void show() { showInView(nullptr); }
    bool isVisible() const { return m_showing.isShown(); }
    void dismiss();

    // The panel of buttons, in the sheet's coordinates.
    QRectF panelFrame() const;

protected:
    void layoutSubviews() override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Button *makeButton(const QString &title, const QColor &color, bool bold);
    void buttonTapped(int index);

    View *m_panel;
    View *m_group;
    Label *m_titleLabel;
    QList<Button *> m_buttons;
    QList<View *> m_hairlines;
    WeakDelegate<ActionSheetDelegate> m_delegate;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    OverlayShowing m_showing;
};

} // namespace velunto::ui
