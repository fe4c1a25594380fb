/*
 * Acts like a user on widgets. hitTest finds the widget a real click would reach, and tapAt sends
 * it a press and a release. typeText and pasteText send key events to the inner editor of the
 * project's text views. Each action ends by handling pending events, so the next check sees its
 * effects.
 */
#include "UserInput.h"

#include "platform/ui/views/TextField.h"
#include "platform/ui/views/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace velunto::testing {

using namespace velunto::ui;

namespace {
// TextField and TextView wrap an inner editor that takes the keys; any other widget gets the keys
// itself.
QWidget *editorOf(QWidget *input)
{
    if (auto *field = qobject_cast<TextField *>(input))
        return field->lineEdit();
    if (auto *textView = qobject_cast<TextView *>(input))
        return textView->editor();
    return input;
}

void sendKey(QWidget *target, int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}
} // namespace

QWidget *hitTest(QWidget *root, const QPoint &point)
{
    const QObjectList children = root->children();
    // Children are searched last first, since later children stack above earlier ones. The first
    // child holding the point is searched again, with the point in its own coordinates.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (!child || child->isWindow() || child->isHidden() ||
            child->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        const QPoint local = child->mapFromParent(point);
        // A widget with a mask must also hold the point inside the mask; an empty mask means no
        // mask is set.
        if (!child->rect().contains(local) || (!child->mask().isEmpty() && !child->mask().contains(local)))
            continue;
        return hitTest(child, local);
    }
    // When no child takes the point, root itself is the target.
    return root;
}

void tapAt(QWidget *widget, const QPoint &point)
{
    QWidget *top = widget->window();
    // The search starts at the window, so a widget that covers the target gets the tap, as it
    // would on screen.
    const QPoint inTop = widget->mapTo(top, point);
    QWidget *target = hitTest(top, inTop);
    const QPoint local = target->mapFrom(top, inTop);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, local);
    QCoreApplication::processEvents();
}

void tap(QWidget *widget)
{
    tapAt(widget, widget->rect().center());
}

void typeText(QWidget *input, const QString &text)
{
    QWidget *editor = editorOf(input);
    editor->setFocus(Qt::OtherFocusReason);
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\n')) {
            // A newline goes out as the Return key carrying "\r".
            sendKey(editor, Qt::Key_Return, QStringLiteral("\r"));
            continue;
        }
        // Only ASCII characters get a key code, and letters use their upper-case code as Qt's key
        // codes do. Any other character goes as text with key 0.
        const int key = ch.unicode() < 128 ? ch.toUpper().unicode() : 0;
        sendKey(editor, key, QString(ch));
    }
    QCoreApplication::processEvents();
}

void pasteText(QWidget *input, const QString &text)
{
    QWidget *editor = editorOf(input);
    editor->setFocus(Qt::OtherFocusReason);
    QGuiApplication::clipboard()->setText(text);
    // Ctrl+V on the focused editor pastes the text just put on the clipboard.
    sendKey(editor, Qt::Key_V, QString(), Qt::ControlModifier);
    QCoreApplication::processEvents();
}

} // namespace velunto::testing
