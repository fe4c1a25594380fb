// Every screen test of this binary runs with the app shell's hooks installed, as after the app's launch: the
// kit reaches the tab bar and the task-prompt fetch through the running application delegate.
#include "app/AppDelegate.h"
#include "support/screen/ScreenTest.h"

namespace {

[[maybe_unused]] const bool kShellHooks =
    (velunto::testing::ScreenTest::addSetUpStep(&velunto::app::AppDelegate::installShellHooks), true);

} // namespace
