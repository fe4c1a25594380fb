/*
 * Holds the one shared hooks object, created on first use.
 */
#include "ShellHooks.h"

namespace velunto::kit {

ShellHooks &ShellHooks::shared()
{
    static ShellHooks hooks;
    return hooks;
}

} // namespace velunto::kit
