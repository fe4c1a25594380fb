#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace velunto::foundation {

// Named notices with a user-info map. An observation lasts until it is removed or its observer is
// destroyed; handlers run synchronously, in the order they were added, on the posting thread (main).
class NotificationCenter
{
public:
    using Handler = std::function<void(const QVariantMap &userInfo)>;

    static NotificationCenter &defaultCenter();

    void addObserver(QObject *observer, const QString &name, Handler handler);
    // Removes the observer's observations of `name`, or all of them when `name` is empty.
    void removeObserver(QObject *observer, const QString &name = QString());
    void post(const QString &name, const QVariantMap &userInfo = QVariantMap());

private:
    struct Observation
    {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
        quint64 id;
    };
    std::vector<Observation> m_observations;
    quint64 m_nextId = 1;
};

// The keyboard notices the window posts (user info: "height", the keyboard frame's height in points).
inline const QString kKeyboardWillShowNotification = QStringLiteral("KeyboardWillShow");
inline const QString kKeyboardWillHideNotification = QStringLiteral("KeyboardWillHide");

} // namespace velunto::foundation
