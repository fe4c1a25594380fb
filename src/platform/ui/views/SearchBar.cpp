/*
 * Builds a search bar from a text field and a cancel button that are children of the bar. Return
 * in the field and taps on the button go to the delegate. The delegate is looked up at each event
 * and may be absent. layoutSubviews splits the width between the field and the button, and it runs
 * again whenever the button is shown or hidden.
 */
#include "SearchBar.h"

#include "Button.h"
#include "Font.h"
#include "Label.h"
#include "TextField.h"

namespace velunto::ui {

SearchBar::SearchBar(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_textField(new TextField(this)), m_cancelButton(new Button(this))
{
    m_textField->setObjectName(QStringLiteral("searchField"));
    m_textField->setBackgroundColor(Qt::white);
    m_textField->setCornerRadius(5);
    m_textField->setClipsToBounds(true);
    m_textField->setFont(Font::systemFont(14));
    m_textField->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
    // An 8-point view that takes no touches sits left of the text as padding; the field takes
    // ownership of it.
    auto *gap = new View(QRectF(0, 0, 8, 8));
    gap->setUserInteractionEnabled(false);
    m_textField->setLeftView(gap);
    // The delegate is fetched when the event happens, so a delegate set or cleared later is
    // respected; with none, the event is dropped.
    connect(m_textField, &TextField::returnKeyPressed, this, [this] {
        if (SearchBarDelegate *delegate = m_delegate.get())
            delegate->searchBarSearchButtonClicked(this);
    });

    m_cancelButton->setObjectName(QStringLiteral("searchCancel"));
    m_cancelButton->setTitle(QStringLiteral("取消"));
    m_cancelButton->titleLabel()->setFont(Font::systemFont(15));
    // Stays hidden until setShowsCancelButton(true), which matches the false default of
    // m_showsCancelButton.
    m_cancelButton->setViewHidden(true);
    m_cancelButton->addTarget(this, [this](Button *) {
        if (SearchBarDelegate *delegate = m_delegate.get())
            delegate->searchBarCancelButtonClicked(this);
    });
    // The first layout uses the frame passed in.
    layoutSubviews();
}

QString SearchBar::text() const
{
    return m_textField->text();
}

void SearchBar::setText(const QString &text)
{
    m_textField->setText(text);
}

QString SearchBar::placeholder() const
{
    return m_textField->placeholder();
}

void SearchBar::setPlaceholder(const QString &placeholder)
{
    m_textField->setPlaceholder(placeholder);
}

void SearchBar::setShowsCancelButton(bool shows)
{
    m_showsCancelButton = shows;
    m_cancelButton->setViewHidden(!shows);
    layoutSubviews();
}

void SearchBar::setCancelTitleColor(const QColor &color)
{
    m_cancelButton->setTitleColor(color);
}

bool SearchBar::becomeFirstResponder()
{
    return m_textField->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return m_textField->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const
{
    return m_textField->isFirstResponder();
}

void SearchBar::layoutSubviews()
{
    View::layoutSubviews();
    const qreal cancel = m_showsCancelButton ? kCancelWidth : 0;
    // In a 300-wide bar with the button shown, the field covers 0..250 and the button 250..300.
    // With the button hidden, the button gets width 0 at the right edge. qMax keeps the field at
    // width 0 when the bar is narrower than 50.
    m_textField->setFrame(QRectF(0, 0, qMax<qreal>(0, width() - cancel), height()));
    m_cancelButton->setFrame(QRectF(width() - cancel, 0, cancel, height()));
}

} // namespace velunto::ui
