#pragma once

#include <QHash>
#include <QString>

namespace velunto::sandbox {

// Wrong passwords per phone. The kFreeAttempts-th wrong one in a row locks the phone's logins for a while,
// and each further one locks them again, twice as long each time (kFirstLock, then 2x, up to kMaxLock);
// while locked, no password is checked. An attempt takes one of the phone's tries when it is admitted, not
// when its check ends: a phone has at most as many checks in progress as it has tries left before the lock
// (one after a lock), so guesses sent together cannot pass the limit. A right password gives its try back
// when it finishes and forgets the wrong ones; so does an hour without attempts.
class LoginThrottle
{
public:
    static constexpr int kFreeAttempts = 5;
    static constexpr qint64 kFirstLock = 60;
    static constexpr qint64 kMaxLock = 60 * 60;
    static constexpr qint64 kForgetAfter = 60 * 60;

    struct Admission
    {
        // Empty when the attempt may have its password checked (it is then in progress until finished()
        // is called), else why not.
        QString refusal;
        // The phone's tries before this one was admitted, and its checks in progress with this one.
        int triesLeft = 0;
        int inProgress = 0;
    };
    Admission admit(const QString &phone);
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
    static int triesLeft(const Attempts &attempts);

    QHash<QString, Attempts> m_phones;
};

} // namespace velunto::sandbox
