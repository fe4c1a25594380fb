#include "server/LoginThrottle.h"

#include "server/SandboxClock.h"

#include <algorithm>

namespace velunto::sandbox {

QString LoginThrottle::lockRefusal(const QString &phone) const
{
    const auto found = m_phones.constFind(phone);
    const qint64 left = found == m_phones.constEnd() ? 0 : found->lockedUntil - SandboxClock::now();
    if (left <= 0)
        return QString();
    return QStringLiteral("密码错误次数过多，请%1分钟后再试").arg((left + 59) / 60);
}

QString LoginThrottle::admit(const QString &phone)
{
    if (const QString refusal = lockRefusal(phone); !refusal.isEmpty())
        return refusal;
    const qint64 now = SandboxClock::now();
    Attempts &attempts = m_phones[phone];
    if (now - attempts.last > kForgetAfter)
        attempts.count = 0;
    attempts.last = now;
    ++attempts.count;
    if (attempts.count >= kFreeAttempts) {
        const int doublings = std::min(attempts.count - kFreeAttempts, 16);
        attempts.lockedUntil = now + std::min(kFirstLock << doublings, kMaxLock);
    }
    return QString();
}

void LoginThrottle::forget(const QString &phone)
{
    m_phones.remove(phone);
}

} // namespace velunto::sandbox
