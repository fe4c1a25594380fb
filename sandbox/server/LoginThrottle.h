#pragma once

#include <QHash>
#include <QString>

namespace velunto::sandbox {

// Wrong passwords per phone. The kFreeAttempts-th wrong one in a row locks the phone's logins for a while,
// and each further one locks them again, twice as long each time (kFirstLock, then 2x, up to kMaxLock);
// while locked, no password is checked. Once a phone has a wrong password, it may have only as many
// attempts in progress as it has left before the lock (one after a lock), so attempts sent together cannot
// pass the limit; a phone without one (the same account logged in from many places at once) is not held
// back. A success, or an hour without attempts, forgets the count.
class LoginThrottle
{
public:
    static constexpr int kFreeAttempts = 5;
    static constexpr qint64 kFirstLock = 60;
    static constexpr qint64 kMaxLock = 60 * 60;
    static constexpr qint64 kForgetAfter = 60 * 60;

    // An empty text when the attempt may have its password checked (it is then in progress until
    // finished() is called), else why not.
    QString admit(const QString &phone);
    // Ends an admitted attempt; a wrong password counts and may lock the phone.
    void finished(const QString &phone, bool succeeded);
    // The refusal while the phone is locked, else an empty text.
    QString lockRefusal(const QString &phone) const;
    // The phone's owner proved who they are: its wrong passwords are forgotten.
    void forget(const QString &phone);

private:
    struct Attempts
    {
        int failures = 0;
        int inProgress = 0;
        qint64 last = 0;
        qint64 lockedUntil = 0;
    };

    QHash<QString, Attempts> m_phones;
};

} // namespace velunto::sandbox
