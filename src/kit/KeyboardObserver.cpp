/*
 * Registers a screen for the keyboard show and hide notices and forwards each to its callbacks
 * later, through the event loop.
 */
#include "KeyboardObserver.h"

#include "platform/foundation/NotificationCenter.h"

#include <QMetaObject>
#include <QObject>

namespace velunto::kit {

void KeyboardObserver::observe(QObject *observer, std::function<void(qreal)> shown,
                               std::function<void()> hidden)
{
    auto &center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(observer, foundation::kKeyboardWillShowNotification,
                       [observer, shown = std::move(shown)](const QVariantMap &info) {
                           // A notice without a height gives 0.
                           const qreal height = info.value(QStringLiteral("height")).toReal();
                           // Queued with `observer` as context, so the callback runs after the
                           // notice's sender returns and is dropped if `observer` is destroyed
                           // first.
                           QMetaObject::invokeMethod(
                               observer, [shown, height] { shown(height); }, Qt::QueuedConnection);
                       });
    center.addObserver(observer, foundation::kKeyboardWillHideNotification,
                       [observer, hidden = std::move(hidden)](const QVariantMap &) {
                           QMetaObject::invokeMethod(observer, hidden, Qt::QueuedConnection);
                       });
}

void KeyboardObserver::stop(QObject *observer)
{
    auto &center = foundation::NotificationCenter::defaultCenter();
    // Both notices are removed, matching the two that observe registers.
    center.removeObserver(observer, foundation::kKeyboardWillShowNotification);
    center.removeObserver(observer, foundation::kKeyboardWillHideNotification);
}

} // namespace velunto::kit
