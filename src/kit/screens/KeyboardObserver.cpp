/*
 * Forwards keyboard show and hide notices to a screen through queued calls on `context`. A
 * QPointer checks `context` when each notice arrives, and queuing lets the notice's sender finish
 * first.
 */
#include "KeyboardObserver.h"

#include "platform/foundation/NotificationCenter.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace velunto::kit {

void KeyboardObserver::observe(QObject *context, std::function<void(qreal)> shown,
                               std::function<void()> hidden)
{
    // A restart replaces the previous observations.
    stop();
    // A null context leaves nothing observed.
    if (!context)
        return;
    auto &center = foundation::NotificationCenter::defaultCenter();
    const QPointer<QObject> target(context);
    m_shownObservation =
        center.addObserver(foundation::kKeyboardWillShowNotification,
                           [target, shown = std::move(shown)](const QVariantMap &info) {
                               // The height is read now and copied into the queued call.
                               const qreal height = info.value(QStringLiteral("height")).toReal();
                               if (target)
                                   QMetaObject::invokeMethod(
                                       target, [shown, height] { shown(height); }, Qt::QueuedConnection);
                           });
    m_hiddenObservation = center.addObserver(
        foundation::kKeyboardWillHideNotification, [target, hidden = std::move(hidden)](const QVariantMap &) {
            // A context already destroyed when the notice arrives gets no call.
            if (target)
                QMetaObject::invokeMethod(target, hidden, Qt::QueuedConnection);
        });
}

void KeyboardObserver::stop()
{
    m_shownObservation.reset();
    m_hiddenObservation.reset();
}

} // namespace velunto::kit
