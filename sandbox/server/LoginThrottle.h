#pragma once

#include <QHash>
#include <QString>

namespace velunto::sandbox {

// Login attempts per phone. From the kFreeAttempts-th attempt without a success on, each attempt locks the
// phone's logins for a while, twice as long each time (kFirstLock, then 2x, up to kMaxLock); while locked,
// no password is checked. An attempt counts when it starts, so attempts sent together cannot pass the
// limit while their passwords are being checked. A success, or an hour without attempts, forgets them.
class LoginThrottle
{
public:
    static constexpr int kFreeAttempts = 5;
    static constexpr qint64 kFirstLock = 60;
    static constexpr qint64 kMaxLock = 60 * 60;
    static constexpr qint64 kForgetAfter = 60 * 60;

    // Counts an attempt for phone and answers an empty text, or the refusal while the phone is locked.
    QString admit(const QString &phone);
    // The refusal while the phone is locked, else an empty text.
    QString lockRefusal(const QString &phone) const;
    // The phone's owner proved who they are: its attempts are forgotten.
    void forget(const QString &phone);

private:
    struct Attempts
    {
        int count = 0;
        qint64 last = 0;
        qint64 lockedUntil = 0;
    };

    QHash<QString, Attempts> m_phones;
};

} // namespace velunto::sandbox
