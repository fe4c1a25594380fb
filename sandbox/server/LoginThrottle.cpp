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

int LoginThrottle::triesLeft(const Attempts &attempts)
{
    // Once the phone has been locked, one try at a time.
    return std::max(1, kFreeAttempts - attempts.failures);
}

LoginThrottle::Admission LoginThrottle::admit(const QString &phone)
{
    if (const QString refusal = lockRefusal(phone); !refusal.isEmpty())
        return Admission{refusal};
    const qint64 now = SandboxClock::now();
    Attempts &attempts = m_phones[phone];
    if (attempts.inProgress == 0 && now - attempts.last > kForgetAfter)
        attempts.failures = 0;
    attempts.last = now;
    // Every check in progress may turn out wrong: together they may not pass the tries left.
    const int left = triesLeft(attempts);
    if (attempts.inProgress >= left)
        return Admission{QStringLiteral("登录尝试过于频繁，请稍后再试"), left, attempts.inProgress};
    ++attempts.inProgress;
    return Admission{QString(), left, attempts.inProgress};
}

void LoginThrottle::finished(const QString &phone, bool succeeded)
{
    const auto found = m_phones.find(phone);
    if (found == m_phones.end())
        return;
    found->inProgress = std::max(0, found->inProgress - 1);
    if (succeeded) {
        // The wrong ones are forgotten; the checks still in progress keep their tries.
        found->failures = 0;
        found->lockedUntil = 0;
        if (found->inProgress == 0)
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
    const auto found = m_phones.find(phone);
    if (found == m_phones.end())
        return;
    if (found->inProgress == 0) {
        m_phones.erase(found);
        return;
    }
    // The checks in progress keep their tries.
    found->failures = 0;
    found->lockedUntil = 0;
}

} // namespace velunto::sandbox
