/*
 * Takes screenshots of every user-centre screen at two phone sizes, asserting little beyond the
 * replies each screen waits for. The shoot helper pushes a screen over the Mine screen and waits
 * for its named reply when one is given. It then lets two seconds of animation pass, captures the
 * screen and pops back, so each shot starts from the same stack.
 */
#include "UserCentreTest.h"

#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "usercentre/DepostVC.h"
#include "usercentre/FixAliPay.h"
#include "usercentre/KQTalkFieldController.h"
#include "usercentre/MRVSettingVC.h"
#include "usercentre/MineNewVc.h"
#include "usercentre/MyPurseVC.h"
#include "usercentre/PurseHistoryVC.h"
#include "usercentre/QianDaoVC.h"
#include "usercentre/ReguestVC.h"

namespace velunto::testing {
namespace {

class ScreenshotsTest : public UserCentreTest
{
protected:
    static void SetUpTestSuite()
    {
        // The time zone is set once for the suite, before any screen reads the local time, and
        // tzset makes the C library pick it up.
        qputenv("TZ", "America/Los_Angeles");
        tzset();
    }

    void shoot(const QString &name, kit::KQBaseViewContrller *screen, const QString &path)
    {
        push(screen);
        if (!path.isEmpty()) {
            EXPECT_TRUE(waitForReply(screen, path));
        }
        advance(2000);
        screenshot(name);
        pop();
    }
};

// Every user-centre screen at both phone sizes, for a person to look at.
TEST_F(ScreenshotsTest, EveryScreenAtBothSizes)
{
    for (const QSizeF size : {QSizeF(375, 667), QSizeF(320, 568)}) {
        setScreenSize(size);
        ASSERT_TRUE(storeLogin());
        auto &defaults = foundation::UserDefaults::standard();
        defaults.setObject(kit::keys::kAlipayName, "李小维");
        defaults.setObject(kit::keys::kAlipayUser, "xiaowei@example.com");
        // The Alipay owner is read from the id that the login just stored, so these keys can only
        // be set after storeLogin.
        defaults.setObject(kit::keys::kAlipayOwner, defaults.stringForKey(kit::keys::kId));
        auto *mine = new usercentre::MineNewVc;
        show(mine);
        ASSERT_TRUE(waitForReply(mine, "/User/GetUserBonus"));
        advance(2000);
        screenshot("mine");
        shoot("wallet", new usercentre::MyPurseVC, "/User/GetUserBonus");
        shoot("withdraw", new usercentre::DepostVC, "/User/GetUserBonus");
        shoot("bind", new usercentre::FixAliPay, "");
        shoot("records", new usercentre::PurseHistoryVC, "/User/WithdrawRecordList");
        // Mid-month with a run ending yesterday and an earlier day signed.
        for (const char *day : {"2024-02-09T04:00:00Z", "2024-02-11T04:00:00Z", "2024-02-12T04:00:00Z",
                                "2024-02-13T04:00:00Z"}) {
            // Each day is signed in through the sandbox directly, which builds a sign-in history
            // before the screen opens.
            setClock(day);
            signInOverTheWire();
        }
        setClock("2024-02-14T04:00:00Z");
        shoot("sign_in", new usercentre::QianDaoVC, "/User/RegistrationInfo");
        setClock("2024-02-29T04:00:00Z");
        shoot("sign_in_last_day", new usercentre::QianDaoVC, "/User/RegistrationInfo");
        shoot("settings", new usercentre::MRVSettingVC, "/Setup/GetVeluntoInfo");
        shoot("about", new usercentre::KQTalkFieldController, "");
        shoot("feedback", new usercentre::ReguestVC, "");

        // A user without withdrawals sees the empty records.
        ASSERT_TRUE(storeLogin("13800138001", "chenlu2024"));
        // A fresh Mine screen is shown as root for the second user before the records screen is
        // pushed over it.
        show(new usercentre::MineNewVc);
        shoot("records_empty", new usercentre::PurseHistoryVC, "/User/WithdrawRecordList");
    }
}

} // namespace
} // namespace velunto::testing
