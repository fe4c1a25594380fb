/*
 * Keeps the resets in a multimap keyed by stage, so resetAll runs them in Stage order and, within
 * a stage, in the order they were added.
 */
#include "ProcessReset.h"

#include <map>

namespace velunto::foundation {

namespace {

std::multimap<ProcessReset::Stage, ProcessReset::Reset> &resets()
{
    static std::multimap<ProcessReset::Stage, ProcessReset::Reset> registered;
    return registered;
}

} // namespace

void ProcessReset::add(Stage stage, Reset reset)
{
    resets().emplace(stage, std::move(reset));
}

void ProcessReset::resetAll()
{
    for (const auto &[stage, reset] : resets())
        reset();
}

} // namespace velunto::foundation
