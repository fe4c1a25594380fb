/*
 * Checks WebEngineSandbox::mustTurnOff against a table of cases: it turns the sandbox off only
 * when running as root and neither the variable is set nor the flags already hold --no-sandbox.
 */
#include "platform/ui/web/WebEngineSandbox.h"

#include <gtest/gtest.h>

using velunto::ui::WebEngineSandbox;

TEST(WebEngineSandboxTest, TurnedOffForRootUnlessAlreadyOff)
{
    // A flag that merely begins with --no-sandbox still needs turning off, while --no-sandbox
    // after a double space counts as already off.
    const struct
    {
        bool root;
        bool variable;
        const char *flags;
        bool turnOff;
    } cases[] = {
        {true, false, "", true},
        {true, false, "--disable-gpu", true},
        {true, false, "--no-sandbox-for-nothing", true},
        {true, false, "--disable-gpu  --no-sandbox", false},
        {true, true, "", false},
        {false, false, "", false},
        {false, false, "--disable-gpu", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WebEngineSandbox::mustTurnOff(c.root, c.variable, c.flags), c.turnOff)
            << c.root << " " << c.variable << " '" << c.flags << "'";
    }
}
