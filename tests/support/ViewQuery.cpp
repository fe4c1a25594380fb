#include "ViewQuery.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/TextView.h"

namespace velunto::testing {

using namespace velunto::ui;

bool isShowingIn(const QWidget *widget, const QWidget *root)
{
    // The root itself need not show: a window that was never shown still has views that would.
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (current == root)
            return true;
        if (current->isHidden())
            return false;
    }
    return false;
}

QString visibleText(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const Button *>(widget))
        return button->currentTitle();
    if (const auto *label = qobject_cast<const Label *>(widget)) {
        // A button's own title label stands for the button.
        if (qobject_cast<const Button *>(label->parentWidget()))
            return QString();
        return label->text();
    }
    if (const auto *field = qobject_cast<const TextField *>(widget))
        return field->text().isEmpty() ? field->placeholder() : field->text();
    if (const auto *textView = qobject_cast<const TextView *>(widget))
        return textView->text();
    return QString();
}

QWidget *findByText(QWidget *root, const QString &text)
{
    if (!root)
        return nullptr;
    // Children paint after their parent and later siblings after earlier ones: the last match is on top.
    QWidget *found = visibleText(root) == text ? root : nullptr;
    for (QObject *child : root->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || widget->isHidden())
            continue;
        if (QWidget *match = findByText(widget, text))
            found = match;
    }
    return found;
}

} // namespace velunto::testing
