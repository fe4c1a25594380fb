/*
 * Wraps a QPlainTextEdit and keeps m_acceptedText, the last text the veto allowed. Each change in
 * the editor is compared with that text, reduced to one TextChange and put to the veto. A refused
 * edit is undone by writing the accepted text back. setText and that undo set m_settingText so
 * that their own changes skip the check.
 */
#include "TextView.h"

#include "Font.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace velunto::ui {

TextView::TextView(QWidget *parent) : View(parent), m_editor(new QPlainTextEdit(this))
{
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->viewport()->setAutoFillBackground(false);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    m_editor->setPalette(palette);
    m_editor->setFont(Font::systemFont(12));
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusProxy(m_editor);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &TextView::onContentsChanged);
}

TextView::TextView(const QRectF &frame, QWidget *parent) : TextView(parent)
{
    setFrame(frame);
}

TextView::~TextView() = default;

void TextView::onContentsChanged()
{
    // Changes made by setText, or by the undo below, call back into this method during
    // setPlainText and must not be checked again.
    if (m_settingText)
        return;
    const QString now = m_editor->toPlainText();
    // A signal that leaves the plain text equal to the accepted text is ignored.
    if (now == m_acceptedText)
        return;
    // The change is worked out from the two texts, so an edit inside a run of equal characters is
    // reported at the end of the run: "hello" to "helllo" gives range {4,0} with replacement "l".
    const TextChange change = TextChange::between(m_acceptedText, now);
    if (m_veto && !m_veto(change.range, change.replacement)) {
        // Take the refused edit back and leave the cursor where the edit began.
        m_settingText = true;
        m_editor->setPlainText(m_acceptedText);
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(
            qMin<int>(change.range.location + change.range.length, int(m_acceptedText.size())));
        m_editor->setTextCursor(cursor);
        m_settingText = false;
        return;
    }
    m_acceptedText = now;
    emit textChanged();
}

QString TextView::text() const
{
    return m_acceptedText;
}

void TextView::setText(const QString &text)
{
    // Setting the same text does nothing and emits no textChanged.
    if (text == m_acceptedText)
        return;
    m_settingText = true;
    m_editor->setPlainText(text);
    m_editor->moveCursor(QTextCursor::End);
    m_settingText = false;
    m_acceptedText = text;
    // Text set from code still emits textChanged, but the veto is never asked about it.
    emit textChanged();
}

QFont TextView::font() const
{
    return m_editor->font();
}

void TextView::setFont(const QFont &font)
{
    m_editor->setFont(font);
}

QColor TextView::textColor() const
{
    return m_editor->palette().color(QPalette::Text);
}

void TextView::setTextColor(const QColor &color)
{
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Text, color);
    m_editor->setPalette(palette);
}

bool TextView::isEditable() const
{
    return !m_editor->isReadOnly();
}

void TextView::setEditable(bool editable)
{
    m_editor->setReadOnly(!editable);
}

void TextView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_editor->setVerticalScrollBarPolicy(enabled ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Turning scrolling off also scrolls back to the top, so no content is left scrolled out of
    // view with no bar to reach it.
    if (!enabled)
        m_editor->verticalScrollBar()->setValue(0);
}

bool TextView::becomeFirstResponder()
{
    // A disabled, hidden or read-only view refuses focus and returns false.
    if (!isEnabled() || isViewHidden() || !isEditable())
        return false;
    m_editor->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TextView::resignFirstResponder()
{
    m_editor->clearFocus();
    return true;
}

bool TextView::isFirstResponder() const
{
    // Also true when the editor is the window's focus widget while the window itself is inactive,
    // which is when hasFocus is false.
    return m_editor->hasFocus() || window()->focusWidget() == m_editor;
}

void TextView::layoutSubviews()
{
    // The editor covers the whole of the bounds.
    View::setWidgetFrame(m_editor, bounds());
}

} // namespace velunto::ui
