#pragma once

namespace velunto::account {

// Makes the login screen the one that the kit opens (with its back button shown) when a signed-out user needs
// one. Defined with LoginVC; declared apart so that what installs it (the shell, the screen-test harness)
// does not compile against a screen's header.
void installKitLogin();

} // namespace velunto::account
