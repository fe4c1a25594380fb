/*
 * Keeps one process-wide clock pointer; when none is installed, a real clock built on first use
 * answers.
 */
#include "Clock.h"

#include "RealClock.h"

namespace velunto::foundation {

namespace {
Clock *g_installed = nullptr;

RealClock &realClock()
{
    static RealClock clock;
    return clock;
}
} // namespace

Clock &Clock::current()
{
    // Only the pointer is kept, so an installed clock must stay alive until it is replaced or
    // cleared.
    return g_installed ? *g_installed : realClock();
}

void Clock::install(Clock *clock)
{
    g_installed = clock;
}

} // namespace velunto::foundation
