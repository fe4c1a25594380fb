/*
 * Checks the screen-test fixture itself. storeLogin signs in the demo account and fills the same
 * defaults the login screen writes. Every test begins signed out with no stored token.
 * setScreenSize and show put a screen in a window of the chosen size, and screenshot writes a file
 * named after its tag and that size.
 */
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "kit/user/KQUser.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/Window.h"
#include "support/screen/ScreenTest.h"
#include "tasks/TaskDetailVC.h"

#include <QFileInfo>

namespace velunto::testing {
namespace {

class ScreenTestHarnessTest : public ScreenTest
{
};

TEST_F(ScreenTestHarnessTest, StoresALoginAsTheLoginScreenDoes)
{
    ASSERT_TRUE(storeLogin());
    auto &defaults = foundation::UserDefaults::standard();
    EXPECT_FALSE(kit::storedAccessToken().isEmpty());
    EXPECT_EQ(defaults.objectForKey(kit::keys::kMyName).toString(), SandboxProcess::kDemoPhone);
    EXPECT_EQ(defaults.objectForKey(kit::keys::kPassword).toString(), "1");
    // The upload token is checked only by its length of 40 characters, not by its value.
    EXPECT_EQ(defaults.objectForKey(kit::keys::kQiniuToken).toString().size(), 40) << "restored upload token";
    EXPECT_TRUE(kit::KQUser::share()->isLogin());
    // A wrong password makes storeLogin report failure instead of signing in.
    EXPECT_FALSE(storeLogin(SandboxProcess::kDemoPhone, "wrong-password"));
}

TEST_F(ScreenTestHarnessTest, EachTestStartsSignedOutWithEmptyDefaults)
{
    EXPECT_FALSE(kit::KQUser::share()->isLogin());
    EXPECT_TRUE(kit::storedAccessToken().isEmpty());
}

TEST_F(ScreenTestHarnessTest, ShowsAScreenAtTheChosenSizeAndWritesItsPicture)
{
    setScreenSize({320, 568});
    show(new tasks::TaskDetailVC);
    EXPECT_EQ(window().size(), QSize(320, 568));
    // The returned path ends with the tag followed by the window size set above, so a size change
    // shows up in the file name.
    const QString path = screenshot("placeholder");
    EXPECT_TRUE(path.endsWith("_placeholder_320x568.png")) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
}

} // namespace
} // namespace velunto::testing
