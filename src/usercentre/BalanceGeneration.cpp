/*
 * Keeps the withdrawal count in one file-level counter that only withdrawalSent raises.
 */
#include "BalanceGeneration.h"

#include "platform/foundation/ProcessReset.h"

namespace velunto::usercentre {

namespace {

quint64 s_balanceGeneration = 0;

// Sets the counter back to 0 at the process reset's Features stage.
const foundation::ProcessReset::Entry kBalanceGenerationReset(foundation::ProcessReset::Stage::Features,
                                                              [] { s_balanceGeneration = 0; });

} // namespace

quint64 BalanceGeneration::current()
{
    return s_balanceGeneration;
}

void BalanceGeneration::withdrawalSent()
{
    ++s_balanceGeneration;
}

} // namespace velunto::usercentre
