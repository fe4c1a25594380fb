#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace velunto::testing {

// A left-button press and release at the centre of `widget`, delivered as the user's would be: to the
// view on top at that point (an overlay above `widget` takes it), and events processed afterwards.
void tap(QWidget *widget);
// The same at `point` in `widget`'s coordinates.
void tapAt(QWidget *widget, const QPoint &point);

// The view that a press at `point` (in `root`'s coordinates) reaches: the top-most shown descendant
// there that takes mouse events, else `root`.
QWidget *hitTest(QWidget *root, const QPoint &point);

// Gives `input` (a TextField, a TextView or a Qt text widget) the focus and types `text` key by key, so
// that every keystroke goes through the input's edit checks. "\n" is the return key.
void typeText(QWidget *input, const QString &text);
// Puts `text` on the clipboard and pastes it into `input` with the paste shortcut.
void pasteText(QWidget *input, const QString &text);

} // namespace velunto::testing
