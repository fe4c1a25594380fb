#include "ShellHooks.h"
#include "platform/foundation/ProcessReset.h"

namespace velunto::kit {

ShellHooks &ShellHooks::shared()
{
    static ShellHooks hooks;
    return hooks;
}

namespace {
// None installed, as before the launch.
const foundation::ProcessReset::Entry kShellHooksReset(foundation::ProcessReset::Stage::Kit,
                                                       [] { ShellHooks::shared() = ShellHooks(); });
} // namespace

} // namespace velunto::kit
