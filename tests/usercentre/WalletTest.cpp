/*
 * Screen tests of the wallet: the Mine tab's balance label, the wallet screen, the withdraw
 * screen, the withdrawal records and the account-binding screen, each run against a sandbox server
 * started for that test alone. faultOnce and replyOnce set a fault on a path that shapes its next
 * reply. waitForReply waits until the screen under test has no request of that path in flight, and
 * only then are its labels read. The stored account keys in user defaults and the server's bind
 * status decide where the wallet's withdraw row leads. The sandbox's balance and request log check
 * what the app sent.
 */
#include "UserCentreTest.h"

#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/AlertView.h"
#include "support/UserInput.h"
#include "usercentre/AlipayAccount.h"
#include "usercentre/AmountLabel.h"
#include "usercentre/DepostVC.h"
#include "usercentre/FixAliPay.h"
#include "usercentre/MineNewVc.h"
#include "usercentre/MyPurseVC.h"
#include "usercentre/PurseHistoryVC.h"

#include <QJsonArray>

namespace velunto::testing {
namespace {

using usercentre::DepostVC;
using usercentre::FixAliPay;
using usercentre::MineNewVc;
using usercentre::MyPurseVC;

// Builds a successful balance reply in the shape the screens read: one data entry carrying the
// bonus, a fixed point count of 120 and the bind status. bonus is a JSON value, so a test can send
// it as text or as a number.
QString balanceReply(const QJsonValue &bonus, bool bound = true)
{
    return UserCentreTest::json(QJsonObject{
        {"status", true},
        {"data", QJsonArray{QJsonObject{{"bonus", bonus}, {"point", "120"}, {"bindStatus", bound}}}}});
}

class WalletTest : public UserCentreTest
{
protected:
    // The wallet shows the demo user's figures, which other tests change (a sign-in adds coins, a
    // withdrawal takes from the balance): each test has a sandbox of its own.
    void SetUp() override
    {
        UserCentreTest::SetUp();
        // The process is started and checked before useSandbox switches the app to it, and the
        // login is stored only after the switch.
        m_server = std::make_unique<SandboxProcess>();
        ASSERT_TRUE(m_server->isReady()) << m_server->errorText().toStdString();
        useSandbox(*m_server);
        ASSERT_TRUE(storeLogin());
    }
    // Both overrides send the base class's server() calls and this fixture's sandbox() calls to
    // the per-test process, so faults, balances and logs never touch the shared sandbox.
    SandboxProcess &server() override { return *m_server; }
    SandboxProcess &sandbox() { return *m_server; }
    // Owned by the fixture, so the sandbox lives for exactly one test and is destroyed with it.
    std::unique_ptr<SandboxProcess> m_server;

    // A fresh Mine tab with the wallet pushed on it, after the wallet's balance reply.
    MyPurseVC *openWallet()
    {
        // A new Mine screen is shown as the root each time; it sends a balance request of its own,
        // which the wait below does not cover.
        show(new MineNewVc);
        auto *wallet = new MyPurseVC;
        push(wallet);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(waitForReply(wallet, "/User/GetUserBonus"));
        return wallet;
    }

    // Both search the whole window by object name and dereference the result unchecked, so the
    // label must be on screen when called.
    QString mineMoney() { return findView<ui::Label>(&window(), "moneyLabel")->text(); }
    QString walletMoney() { return findView<ui::Label>(&window(), "yueLabel")->text(); }
};

// The Mine screen shows the demo user's default figures and also stores the money and coin values,
// without their units, in user defaults.
TEST_F(WalletTest, MineShowsTheServerFiguresAsSentAndKeepsThem)
{
    show(new MineNewVc);
    ASSERT_TRUE(waitFor([&] { return mineMoney() == "36.50元"; }));
    EXPECT_EQ(findView<ui::Label>(&window(), "jifenLabel")->text(), "120Velunto币");
    EXPECT_EQ(findView<ui::Label>(&window(), "titleLabel")->text(), "小维");
    const auto &defaults = foundation::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey(kit::keys::kRenmibi), "36.50");
    EXPECT_EQ(defaults.stringForKey(kit::keys::kVeluntobi), "120");
}

// Each screen's answer to each kind of balance reply: the label it shows and the toast, if any.
TEST_F(WalletTest, BalanceOutcomesPerScreen)
{
    // A case pairs a fault for the balance path with the expected label and toast on the Mine
    // screen and on the wallet. An empty fault leaves the server's reply as it is. A null toast
    // means neither error toast may show.
    struct Case
    {
        const char *name;
        QJsonObject fault;
        const char *mine;
        const char *mineToast;
        const char *wallet;
        const char *walletToast;
    };
    const QList<Case> cases{
        {"ok", {}, "36.50元", nullptr, "36.50元", nullptr},
        {"refused", {{"body", R"({"status":false,"errMessage":"x"})"}}, "", nullptr, "", nullptr},
        {"unreadable", {{"body", "null"}}, "", nullptr, "", "服务器数据出错"},
        {"no amount", {{"body", balanceReply("abc")}}, "", nullptr, "", "服务器数据出错"},
        {"transport", {{"status", 500}, {"body", "garbage"}}, "", "网络连接失败", "", "网络连接失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs once on a bare Mine screen and once on a wallet pushed over one.
        for (const bool wallet : {false, true}) {
            if (wallet) {
                // For the wallet run, a fresh Mine root is shown and its own balance reply awaited
                // before the fault is set, so that the one-time fault is taken by the wallet's
                // request and not the Mine screen's.
                show(new MineNewVc);
                ASSERT_TRUE(
                    waitForReply(qobject_cast<kit::KQBaseViewContrller *>(top()), "/User/GetUserBonus"));
                // Lets any toast from the Mine screen fade before the wallet's outcome is checked.
                advance(3000);
            }
            if (!c.fault.isEmpty())
                faultOnce("/User/GetUserBonus", c.fault);
            // The static_cast gives the conditional a common type; the two branches are otherwise
            // unrelated pointer types.
            kit::KQBaseViewContrller *screen =
                wallet ? static_cast<kit::KQBaseViewContrller *>(new MyPurseVC) : new MineNewVc;
            if (wallet)
                push(screen);
            else
                show(screen);
            ASSERT_TRUE(waitForReply(screen, "/User/GetUserBonus"));
            // Runs pending events so the reply's handler has updated the labels before they are
            // read.
            processEvents();
            // On the Mine run the label is searched within that screen's view, so a label of the
            // same name elsewhere in the window is not read.
            EXPECT_EQ(wallet ? walletMoney() : findView<ui::Label>(screen->view(), "moneyLabel")->text(),
                      wallet ? c.wallet : c.mine);
            const char *toast = wallet ? c.walletToast : c.mineToast;
            if (toast)
                EXPECT_TRUE(showsText(toast));
            else
                EXPECT_FALSE(showsText("网络连接失败") || showsText("服务器数据出错"));
            // The wait lets this outcome's toast fade, so the next check sees only its own toast.
            advance(3000); // toasts fade
        }
    }
}

TEST_F(WalletTest, AnExpiredTokenBringsTheReLoginPrompt)
{
    // A 401 whose body says expired_token must make the Mine screen raise an alert view.
    faultOnce("/User/GetUserBonus", {{"status", 401}, {"body", R"({"error":"expired_token"})"}});
    show(new MineNewVc);
    EXPECT_TRUE(waitFor([&] { return !visibleViews<ui::AlertView>(&window()).isEmpty(); }));
}

// On the wallet too: the prompt, the failure's toast, no figure, and a withdraw row that knows nothing yet.
TEST_F(WalletTest, AnExpiredTokenOnTheWalletLeavesNoFigure)
{
    auto *mine = new MineNewVc;
    show(mine);
    // The Mine screen's reply is awaited before the fault is set, so that the one-time 401 lands
    // on the wallet's request.
    ASSERT_TRUE(waitForReply(mine, "/User/GetUserBonus"));
    faultOnce("/User/GetUserBonus", {{"status", 401}, {"body", R"({"error":"expired_token"})"}});
    auto *wallet = new MyPurseVC;
    push(wallet);
    ASSERT_TRUE(waitForReply(wallet, "/User/GetUserBonus"));
    EXPECT_TRUE(waitFor([&] { return !visibleViews<ui::AlertView>(&window()).isEmpty(); }));
    EXPECT_TRUE(waitForText("网络连接失败"));
    EXPECT_EQ(walletMoney(), "");
    // With no figure known, tapping the withdraw row pushes nothing: after a transition's time the
    // wallet is still on top.
    wallet->getMoneyBtnClick();
    advance(kTransitionMs);
    EXPECT_EQ(top(), wallet);
}

// The wallet reads the amount exactly; the Mine tab shows the server's text as it is.
TEST_F(WalletTest, MoneyIsReadExactly)
{
    struct Case
    {
        QJsonValue bonus;
        const char *wallet;
    };
    // The amounts cover zero, one decimal, two decimals and large values; the last case sends an
    // amount as a JSON number instead of text.
    for (const Case &c : {Case{"0", "0.00元"}, Case{"0.1", "0.10元"}, Case{"12.5", "12.50元"},
                          Case{"131072.01", "131072.01元"}, Case{"99999999.99", "99999999.99元"},
                          Case{131072.01, "131072.01元"}}) {
        SCOPED_TRACE(c.wallet);
        replyOnce("/User/GetUserBonus", balanceReply(c.bonus));
        show(new MineNewVc);
        ASSERT_TRUE(waitForReply(qobject_cast<kit::KQBaseViewContrller *>(top()), "/User/GetUserBonus"));
        processEvents();
        // The Mine label is checked only for text amounts, since it shows the server's text with
        // the unit appended: "0.1" shows as 0.1元 there, while the wallet formats it as 0.10元.
        if (c.bonus.isString()) {
            EXPECT_EQ(mineMoney(), c.bonus.toString() + "元");
        }
        // A second one-time reply is needed, because the first was taken by the Mine screen's
        // request.
        replyOnce("/User/GetUserBonus", balanceReply(c.bonus));
        auto *wallet = new MyPurseVC;
        push(wallet);
        ASSERT_TRUE(waitForReply(wallet, "/User/GetUserBonus"));
        EXPECT_EQ(walletMoney(), c.wallet);
    }
}

// The withdraw row goes by the server's bind status and the account stored for this user only.
TEST_F(WalletTest, WithdrawRowOpensTheWithdrawOrTheBindScreen)
{
    auto &defaults = foundation::UserDefaults::standard();
    // me is the current user's stored id; the OtherUsers cases store the account under a different
    // owner id.
    const QString me = defaults.stringForKey(kit::keys::kId);
    enum class Stored { Mine, None, OtherUsers };
    struct Case
    {
        Stored stored;
        bool bound;
        bool opensWithdraw;
    };
    for (const Case c : {Case{Stored::Mine, true, true}, Case{Stored::Mine, false, false},
                         Case{Stored::None, true, false}, Case{Stored::None, false, false},
                         Case{Stored::OtherUsers, true, false}, Case{Stored::OtherUsers, false, false}}) {
        // Encodes the case in the trace: the tens digit is the Stored value and the units digit
        // the bind status, so OtherUsers unbound traces as 20.
        SCOPED_TRACE(int(c.stored) * 10 + c.bound);
        // All three account keys are cleared first, so no case inherits the previous case's stored
        // account.
        for (const QString &key : {kit::keys::kAlipayName, kit::keys::kAlipayUser, kit::keys::kAlipayOwner})
            defaults.removeObjectForKey(key);
        if (c.stored != Stored::None) {
            defaults.setObject(kit::keys::kAlipayName, "李小维");
            defaults.setObject(kit::keys::kAlipayUser, "xiaowei@example.com");
            defaults.setObject(kit::keys::kAlipayOwner, c.stored == Stored::Mine ? me : QString("99"));
        }
        show(new MineNewVc);
        replyOnce("/User/GetUserBonus", balanceReply("36.50", c.bound));
        auto *wallet = new MyPurseVC;
        push(wallet);
        ASSERT_TRUE(waitForReply(wallet, "/User/GetUserBonus"));
        wallet->getMoneyBtnClick();
        advance(kTransitionMs);
        // Only a bound status together with an account owned by this user opens the withdraw
        // screen, which shows the account; every other case opens the binding screen.
        if (c.opensWithdraw) {
            ASSERT_TRUE(topAs<DepostVC>());
            EXPECT_EQ(topAs<DepostVC>()->nameLabel()->text(), "xiaowei@example.com");
        } else {
            ASSERT_TRUE(topAs<FixAliPay>());
            // The binding screen is prefilled only from this user's own stored account; another
            // user's account leaves both fields empty.
            const bool prefilled = c.stored == Stored::Mine;
            EXPECT_EQ(topAs<FixAliPay>()->currentField()->text(), prefilled ? "李小维" : "");
            EXPECT_EQ(topAs<FixAliPay>()->newField()->text(), prefilled ? "xiaowei@example.com" : "");
        }
    }
}

TEST_F(WalletTest, WithdrawRowDoesNothingBeforeTheFirstBalanceReply)
{
    show(new MineNewVc);
    // The hang keeps the wallet's first balance reply from arriving, so the tap comes while no
    // figure is known.
    faultOnce("/User/GetUserBonus", {{"hang", true}});
    auto *wallet = new MyPurseVC;
    push(wallet);
    wallet->getMoneyBtnClick();
    advance(kTransitionMs);
    EXPECT_EQ(top(), wallet);
}

// A double tap sends one withdrawal; the wallet then shows the zeroed balance and the records a new
// pending row.
TEST_F(WalletTest, WithdrawingTheBalance)
{
    // The balance is set and an account owned by the current user is stored, so that the withdraw
    // row opens the withdraw screen.
    ASSERT_TRUE(sandbox().setBalance(SandboxProcess::kDemoPhone, "36.50"));
    foundation::UserDefaults::standard().setObject(kit::keys::kAlipayUser, "xiaowei@example.com");
    foundation::UserDefaults::standard().setObject(
        kit::keys::kAlipayOwner, foundation::UserDefaults::standard().stringForKey(kit::keys::kId));
    MyPurseVC *wallet = openWallet();
    EXPECT_EQ(walletMoney(), "36.50元");
    wallet->getMoneyBtnClick();
    advance(kTransitionMs);
    auto *withdraw = topAs<DepostVC>();
    ASSERT_TRUE(withdraw);
    ASSERT_TRUE(waitFor([&] { return withdraw->moneyCountLabel()->text() == "36.50元"; }));
    screenshot("withdraw");

    ui::Button *button = findView<ui::Button>(withdraw->view(), "getMoneyBtn");
    // Two taps before the reply check that only one withdrawal is sent, as the log count below
    // confirms.
    tap(button);
    tap(button);
    ASSERT_TRUE(waitForText("提现申请已提交"));
    // A third tap after the success toast must not send another request either.
    tap(button);
    // The wait covers the delay before the withdraw screen goes back, plus the pop's transition.
    advance(500 + kTransitionMs);
    EXPECT_EQ(top(), wallet);
    EXPECT_EQ(logged("/User/UserWithdraw"), 1);
    // Back on the wallet, a fresh balance request is made, and it shows the zeroed figure.
    ASSERT_TRUE(waitForReply(wallet, "/User/GetUserBonus"));
    EXPECT_EQ(walletMoney(), "0.00元");

    auto *records = new usercentre::PurseHistoryVC;
    push(records);
    ASSERT_TRUE(waitForReply(records, "/User/WithdrawRecordList"));
    // The first entry of the list is the newest record; the test expects status 1 for it, shown in
    // the list as 待审核.
    const QVariantMap newest = records->listDataSource().value(0).toMap();
    EXPECT_EQ(newest.value("amount").toString(), "36.50");
    EXPECT_EQ(newest.value("status").toInt(), 1);
    EXPECT_TRUE(showsText("待审核"));
}

TEST_F(WalletTest, WithdrawOutcomes)
{
    // A case pairs a fault on the withdrawal path with its toast, whether the screen then goes
    // back to the wallet, and whether the request hangs until the app gives up on it.
    struct Case
    {
        const char *name;
        QJsonObject fault;
        const char *toast;
        bool goesBack;
        bool hangs;
    };
    const QList<Case> cases{
        {"refused", {{"body", R"({"status":false,"errMessage":"余额不足"})"}}, "余额不足", false, false},
        {"refused without a message", {{"body", R"({"status":false})"}}, "服务器出错", false, false},
        {"unreadable", {{"body", "[]"}}, "服务器出错", false, false},
        {"no result", {{"body", R"({"status":true,"data":[]})"}}, "服务器出错", false, false},
        {"transport", {{"status", 502}, {"body", "garbage"}}, "网络出错", false, false},
        {"time-out", {{"hang", true}}, "网络出错", false, true},
        {"ok", {}, "提现申请已提交", true, false},
    };
    foundation::UserDefaults::standard().setObject(kit::keys::kAlipayUser, "xiaowei@example.com");
    foundation::UserDefaults::standard().setObject(
        kit::keys::kAlipayOwner, foundation::UserDefaults::standard().stringForKey(kit::keys::kId));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh wallet and pushes its own withdraw screen over it.
        MyPurseVC *wallet = openWallet();
        auto *withdraw = new DepostVC;
        push(withdraw);
        if (!c.fault.isEmpty())
            faultOnce("/User/UserWithdraw", c.fault);
        // The log count before the tap lets the hang case wait for its own request to reach the
        // sandbox.
        const int sent = logged("/User/UserWithdraw");
        tap(findView<ui::Button>(withdraw->view(), "getMoneyBtn"));
        if (c.hangs) {
            // This case's own request must have taken the hang before the app gives up on it: one that
            // arrived after the faults are cleared would withdraw the balance the next case needs.
            ASSERT_TRUE(waitFor([&] { return logged("/User/UserWithdraw") > sent; }));
            // Advances the clock far enough for the app to give up on the hung request, which
            // brings the 网络出错 toast.
            advance(61000);
        }
        ASSERT_TRUE(waitForText(c.toast));
        if (!c.goesBack) {
            // A failure must never also show the success toast.
            EXPECT_FALSE(showsText("提现申请已提交"));
        }
        advance(500 + kTransitionMs);
        // Only the ok case returns to the wallet; every failure leaves the withdraw screen on top.
        EXPECT_EQ(top() == wallet, c.goesBack);
        advance(3000);
        // Faults are cleared after each case, so a fault that was not taken cannot affect the next
        // one.
        sandbox().clearFaults();
    }
}

// A refused withdrawal asks for the balance again: the figure that was refused is not left standing.
TEST_F(WalletTest, ARefusedWithdrawalShowsTheServersBalance)
{
    ASSERT_TRUE(sandbox().setBalance(SandboxProcess::kDemoPhone, "36.50"));
    foundation::UserDefaults::standard().setObject(kit::keys::kAlipayUser, "xiaowei@example.com");
    foundation::UserDefaults::standard().setObject(
        kit::keys::kAlipayOwner, foundation::UserDefaults::standard().stringForKey(kit::keys::kId));
    openWallet();
    auto *withdraw = new DepostVC;
    push(withdraw);
    ASSERT_TRUE(waitFor([&] { return withdraw->moneyCountLabel()->text() == "36.50元"; }));
    // Withdrawn meanwhile from another device.
    ASSERT_TRUE(sandbox().setBalance(SandboxProcess::kDemoPhone, "0"));
    // The count taken before the tap shows that the refusal triggers exactly one new balance
    // request.
    const int asked = logged("/User/GetUserBonus");
    tap(findView<ui::Button>(withdraw->view(), "getMoneyBtn"));
    ASSERT_TRUE(waitForText("余额不足"));
    EXPECT_TRUE(waitFor([&] { return withdraw->moneyCountLabel()->text() == "0.00元"; }));
    EXPECT_EQ(logged("/User/GetUserBonus"), asked + 1);
    EXPECT_EQ(top(), withdraw);
    screenshot("withdraw_refused");
    // The balance is set back so the sandbox ends as the test found it.
    ASSERT_TRUE(sandbox().setBalance(SandboxProcess::kDemoPhone, "36.50"));
}

// After a withdrawal the figure shown is gone until a newer reply: a failed refetch leaves it empty.
TEST_F(WalletTest, AFailedRefetchAfterAWithdrawalLeavesTheBalanceEmpty)
{
    ASSERT_TRUE(sandbox().setBalance(SandboxProcess::kDemoPhone, "36.50"));
    auto *mine = new MineNewVc;
    show(mine);
    ASSERT_TRUE(waitFor([&] { return mineMoney() == "36.50元"; }));
    auto *wallet = new MyPurseVC;
    push(wallet);
    ASSERT_TRUE(waitFor([&] { return walletMoney() == "36.50元"; }));
    auto *withdraw = new DepostVC;
    push(withdraw);
    // The withdraw screen's own balance reply is awaited before the tap, so the withdrawal is its
    // only request in flight.
    ASSERT_TRUE(waitForReply(withdraw, "/User/GetUserBonus"));
    tap(findView<ui::Button>(withdraw->view(), "getMoneyBtn"));
    ASSERT_TRUE(waitForText("提现申请已提交"));
    // Unlike faultOnce, this fault has no times limit, so every later balance request fails,
    // including both the wallet's and the Mine screen's refetches.
    sandbox().setFault("/User/GetUserBonus", {{"status", 500}, {"body", "garbage"}});
    advance(500 + kTransitionMs);
    ASSERT_EQ(top(), wallet);
    ASSERT_TRUE(waitForReply(wallet, "/User/GetUserBonus"));
    // Empty rather than the earlier 36.50元, because the figure was dropped on withdrawal and the
    // refetch failed.
    EXPECT_EQ(walletMoney(), "");
    pop();
    ASSERT_TRUE(waitForReply(mine, "/User/GetUserBonus"));
    EXPECT_EQ(mineMoney(), "");
}

// A withdrawal whose outcome is unknown outdates the balance asked for before it: that reply, coming late,
// never overwrites the figure asked for since.
TEST_F(WalletTest, ABalanceAskedBeforeAWithdrawalOfUnknownOutcomeIsNeverShown)
{
    ASSERT_TRUE(sandbox().setBalance(SandboxProcess::kDemoPhone, "36.50"));
    openWallet();
    const int asked = logged("/User/GetUserBonus");
    // hold keeps the withdraw screen's first balance request open at the sandbox until it is
    // released below.
    faultOnce("/User/GetUserBonus", {{"hold", true}});
    auto *withdraw = new DepostVC;
    push(withdraw);
    // Waits until the held request has reached the sandbox, so it was certainly asked for before
    // the withdrawal.
    ASSERT_TRUE(waitFor([&] { return logged("/User/GetUserBonus") == asked + 1; }));

    // The withdrawal goes through, but its reply is lost.
    ASSERT_TRUE(sandbox().setBalance(SandboxProcess::kDemoPhone, "0"));
    // The server applies the withdrawal but answers it with a 502, so the app cannot know the
    // outcome.
    faultOnce("/User/UserWithdraw", {{"status", 502}, {"body", "garbage"}});
    tap(findView<ui::Button>(withdraw->view(), "getMoneyBtn"));
    ASSERT_TRUE(waitForText("网络出错"));
    // After the unknown outcome the screen asks for the balance again; the hold was for one
    // request only, so this one is answered with 0.00元.
    ASSERT_TRUE(waitFor([&] { return withdraw->moneyCountLabel()->text() == "0.00元"; }));

    // The balance held since before the withdrawal (36.50) is let go.
    ASSERT_GE(sandbox().release("/User/GetUserBonus"), 0);
    ASSERT_TRUE(waitFor([&] { return !withdraw->hasOperationWithUrl("/User/GetUserBonus"); }));
    processEvents();
    EXPECT_EQ(withdraw->moneyCountLabel()->text(), "0.00元");
    ASSERT_TRUE(sandbox().setBalance(SandboxProcess::kDemoPhone, "36.50"));
}

TEST_F(WalletTest, Binding)
{
    show(new MineNewVc);
    auto *bind = new FixAliPay;
    push(bind);
    // Refused attempts are checked first, then a valid name and account are sent with a double
    // tap.
    ui::Button *confirm = findView<ui::Button>(bind->view(), "submitBtn");
    tap(confirm);
    EXPECT_TRUE(waitForText("请填写用户实名"));
    typeText(bind->currentField(), "  ");
    tap(confirm);
    EXPECT_TRUE(waitForText("请填写支付宝账号"));
    // Neither refused attempt may reach the server.
    EXPECT_EQ(logged("/User/BindAlipay"), 0);
    bind->currentField()->setText("王 小明");
    bind->newField()->setText("wang+1@example.com");
    tap(confirm);
    // The second tap comes before the reply, and the log below must still hold one bind request.
    tap(confirm);
    ASSERT_TRUE(waitForText("绑定成功"));
    advance(500 + kTransitionMs);
    EXPECT_NE(top(), bind);
    const QList<QJsonObject> sent = sandbox().requests("/User/BindAlipay");
    ASSERT_EQ(sent.size(), 1);
    // The stored account keeps the plus sign in the address and the space inside the name as they
    // were entered.
    EXPECT_EQ(usercentre::AlipayAccount::stored().user, "wang+1@example.com");
    EXPECT_EQ(usercentre::AlipayAccount::stored().name, "王 小明");
}

} // namespace
} // namespace velunto::testing
