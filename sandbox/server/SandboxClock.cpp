/*
 * now adds a static offset to the system's seconds; advance moves the offset only forward and
 * ignores zero or negative steps, while setNow computes the offset for any target.
 */
#include "server/SandboxClock.h"

#include <QDateTime>

namespace velunto::sandbox {

qint64 SandboxClock::s_offset = 0;

qint64 SandboxClock::now()
{
    return QDateTime::currentSecsSinceEpoch() + s_offset;
}

void SandboxClock::advance(qint64 seconds)
{
    if (seconds > 0)
        s_offset += seconds;
}

void SandboxClock::setNow(qint64 secondsSinceEpoch)
{
    s_offset = secondsSinceEpoch - QDateTime::currentSecsSinceEpoch();
}

} // namespace velunto::sandbox
