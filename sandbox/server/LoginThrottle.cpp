#include "server/LoginThrottle.h"

#include "server/SandboxClock.h"

#include <algorithm>

namespace velunto::sandbox {

namespace {

QString lockText(qint64 secondsLeft)
{
    return QStringLiteral("密码错误次数过多，请%1分钟后再试").arg((secondsLeft + 59) / 60);
}

} // namespace

QString LoginThrottle::lockRefusal(const QString &phone) const
{
    const auto found = m_phones.constFind(phone);
    const qint64 left = found == m_phones.constEnd() ? 0 : found->lockedUntil - SandboxClock::now();
    return left > 0 ? lockText(left) : QString();
}

QString LoginThrottle::admit(const QString &phone)
{
    if (const QString refusal = lockRefusal(phone); !refusal.isEmpty())
        return refusal;
    const qint64 now = SandboxClock::now();
    Attempts &attempts = m_phones[phone];
    if (attempts.inProgress == 0 && now - attempts.last > kForgetAfter)
        attempts.failures = 0;
    attempts.last = now;
    // With wrong passwords behind it, a phone has only as many attempts in progress as it has left before
    // the lock (one, once it has been locked).
    if (attempts.failures > 0 && attempts.inProgress >= std::max(1, kFreeAttempts - attempts.failures))
        return QStringLiteral("登录尝试过于频繁，请稍后再试");
    ++attempts.inProgress;
    return QString();
}

void LoginThrottle::finished(const QString &phone, bool succeeded)
{
    const auto found = m_phones.find(phone);
    if (found == m_phones.end())
        return;
    found->inProgress = std::max(0, found->inProgress - 1);
    if (succeeded) {
        m_phones.erase(found);
        return;
    }
    ++found->failures;
    if (found->failures >= kFreeAttempts) {
        const int doublings = std::min(found->failures - kFreeAttempts, 16);
        found->lockedUntil = SandboxClock::now() + std::min(kFirstLock << doublings, kMaxLock);
    }
}

void LoginThrottle::forget(const QString &phone)
{
    m_phones.remove(phone);
}

} // namespace velunto::sandbox
