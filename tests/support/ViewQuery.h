#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace velunto::testing {

// True when `widget` would show whenever `root` shows (nothing between them is hidden).
bool isShowingIn(const QWidget *widget, const QWidget *root);

// The first view under `root` (root included) of type T with that object name that shows whenever `root`
// does.
template <typename T> T *findView(QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (auto *self = qobject_cast<T *>(root); self && root->objectName() == name)
        return self;
    for (T *candidate : root->findChildren<T *>(name)) {
        if (isShowingIn(candidate, root))
            return candidate;
    }
    return nullptr;
}

// Every view under `root` of type T that shows, in paint order (the last one is on top).
template <typename T> QList<T *> visibleViews(QWidget *root)
{
    QList<T *> found;
    if (!root)
        return found;
    if (auto *self = qobject_cast<T *>(root))
        found << self;
    for (T *candidate : root->findChildren<T *>()) {
        if (isShowingIn(candidate, root))
            found << candidate;
    }
    return found;
}

// The text a view shows: a label's text, a button's current title, a text input's text (else its
// placeholder); empty for other views.
QString visibleText(const QWidget *widget);

// The view on top that shows exactly `text` (a button rather than the label inside it); nullptr if none.
QWidget *findByText(QWidget *root, const QString &text);

} // namespace velunto::testing
