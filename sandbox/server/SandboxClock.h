#pragma once

#include <QtGlobal>

namespace velunto::sandbox {

// Wall-clock seconds, with an offset that the operator can move forward so that expiries (SMS codes,
// authorisation codes, tokens) can be shown without waiting.
class SandboxClock
{
public:
    static qint64 now();
    static void advance(qint64 seconds);
    // Sets the clock to `secondsSinceEpoch`, forward or back.
    static void setNow(qint64 secondsSinceEpoch);

private:
    static qint64 s_offset;
};

} // namespace velunto::sandbox
