#pragma once

#include "NotificationObservation.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace velunto::foundation {

class NotificationRegistry;

// Named notices with a user-info map. `addObserver` answers the observation's handle: the observation lasts
// as long as the handle, so an observer keeps it as a member and the observation ends with the observer's
// own destructor, never later. Handlers run synchronously, in the order they were added, on the posting
// thread (main); a handler may add or end observations, its own included.
class NotificationCenter
{
public:
    using Handler = std::function<void(const QVariantMap &userInfo)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // An empty handle (observing nothing) for an empty handler.
    [[nodiscard]] NotificationObservation addObserver(const QString &name, Handler handler);
    void post(const QString &name, const QVariantMap &userInfo = QVariantMap());

private:
    std::shared_ptr<NotificationRegistry> m_registry;
};

// The keyboard notices the window posts (user info: "height", the keyboard frame's height in points).
inline const QString kKeyboardWillShowNotification = QStringLiteral("KeyboardWillShow");
inline const QString kKeyboardWillHideNotification = QStringLiteral("KeyboardWillHide");

} // namespace velunto::foundation
