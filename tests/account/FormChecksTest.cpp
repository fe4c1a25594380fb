/*
 * Table-driven tests of the login, registration, password-recovery and password-change screens.
 * They check which toast each screen shows and how many requests reach the sandbox. Each case
 * builds a fresh screen from a factory, types into fields by name, taps a button by name and
 * compares one path's request count before and after the tap. Faults set on the sandbox replace a
 * path's answer with an error page, a refusal or a dropped request.
 */
#include "AccountTestSupport.h"
#include "account/FindOldPwFirstVC.h"
#include "account/FindOldPwSecondVC.h"
#include "account/KQModifyPassword.h"
#include "account/LoginVC.h"
#include "account/RegistVC.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"

#include <QJsonObject>

#include <functional>
#include <utility>

namespace velunto::testing {
namespace {

class FormChecksTest : public AccountScreenTest
{
};

// Each form refuses what its checks do not pass with a toast and sends nothing; the checks count
// characters only.
TEST_F(FormChecksTest, EachFormTellsWhatIsWrongAndSendsNothing)
{
    // With sends false, the screen must reject locally: the toast is there at once, the mask is
    // gone and the count is unchanged. With sends true, a request goes out and the toast comes
    // from the reply.
    struct Case
    {
        const char *name;
        std::function<kit::KQBaseViewContrller *()> screen;
        QList<std::pair<QString, QString>> typed;
        QString button;
        QString toast;
        QString path;
        bool sends = false;
    };
    const auto login = [] { return new account::LoginVC; };
    const auto regist = [] { return new account::RegistVC; };
    const auto recovery = [] { return new account::FindOldPwFirstVC; };
    // The second step starts with a phone and code preset, as if the first step had passed.
    const auto recoveryStep2 = [] {
        auto *second = new account::FindOldPwSecondVC;
        second->setTelNum("13800138002");
        second->setMessageCode("123456");
        return second;
    };
    const auto change = [] { return new account::KQModifyPassword; };
    // The phones are 10, 11 and 12 digits long, for the length checks.
    const QString phone10 = "1380013800";
    const QString phone11 = "13800138000";
    const QString phone12 = "138001380001";
    const Case cases[] = {
        {"login phone of 10",
         login,
         {{"nameTextField", phone10}, {"passWordTextField", "x"}},
         "loginBtn",
         "手机号码不正确",
         "/site/login"},
        {"login password empty",
         login,
         {{"nameTextField", phone11}},
         "loginBtn",
         "请输入密码",
         "/site/login"},
        {"login letters pass the phone check",
         login,
         {{"nameTextField", "abcdefghijk"}, {"passWordTextField", "x"}},
         "loginBtn",
         "手机号或密码错误",
         "/site/login",
         true},
        {"code for a phone of 10",
         regist,
         {{"telTextfield", phone10}},
         "verifyBtn",
         "请填写正确的手机号",
         "/ShortMessage/Reg"},
        {"code for a phone of 12",
         regist,
         {{"telTextfield", phone12}},
         "verifyBtn",
         "请填写正确的手机号",
         "/ShortMessage/Reg"},
        {"register a phone of 10",
         regist,
         {{"telTextfield", phone10}, {"verifyTextField", "123456"}, {"passWordTextField", "secret1"}},
         "registBtn",
         "请填写手机号码",
         "/site/Registered"},
        {"register a phone of 12 with a code of 5 digits",
         regist,
         {{"telTextfield", phone12}, {"verifyTextField", "12345"}, {"passWordTextField", "secret1"}},
         "registBtn",
         "请填写正确的验证码",
         "/site/Registered"},
        {"recovery code for a phone of 10",
         recovery,
         {{"telTextfield", phone10}},
         "verifyBtn",
         "请输入正确的手机号码",
         "/ShortMessage/ForgetPassword"},
        {"recovery confirm for a phone of 12",
         recovery,
         {{"telTextfield", phone12}, {"verifyTextField", "1"}},
         "sureBtn",
         "请输入正确的手机号码",
         "/User/ForgetPassword"},
        {"recovery confirm, code never asked",
         recovery,
         {{"telTextfield", phone11}, {"verifyTextField", ""}},
         "sureBtn",
         "请输入正确的验证码",
         "/User/ForgetPassword"},
        {"new password of 5",
         recoveryStep2,
         {{"newPwTextField", "12345"}},
         "sureBtn",
         "密码长度不能小于6位",
         "/User/ForgetPassword"},
        {"change password empty", change, {}, "submitBtn", "请填新密码", "/User/ResetPassword"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        kit::KQBaseViewContrller *screen = c.screen();
        show(screen);
        for (const auto &[field, text] : c.typed)
            typeInto(screen->view(), field, text);
        // The count is taken just before the tap, so requests from earlier cases are left out.
        const int before = sent(c.path);
        tapNamed(screen->view(), c.button);
        if (c.sends) {
            // The toast comes back asynchronously; on failure the message shows whatever toast was
            // last.
            ASSERT_TRUE(waitForToast(c.toast)) << lastToast().toStdString();
            EXPECT_EQ(sent(c.path), before + 1);
        } else {
            // No wait is needed here because a local rejection shows its toast during the tap.
            EXPECT_EQ(lastToast(), c.toast);
            EXPECT_FALSE(maskShown());
            EXPECT_EQ(sent(c.path), before);
        }
    }
}

// Our server never sends the code back: a typed code needs the form of a code, six digits, and the server
// checks the rest (its refusal is the toast). A server that does send it back holds the typed code to it.
TEST_F(FormChecksTest, RegistrationChecksTheCodesFormOrAPeersCopy)
{
    // One baseline covers the whole test, so later checks add one for each request sent.
    const int before = sent("/site/Registered");
    auto *regist = new account::RegistVC;
    show(regist);
    const QString phone = newPhone();
    typeInto(regist->view(), "telTextfield", phone);
    tapNamed(regist->view(), "verifyBtn");
    ASSERT_TRUE(waitForToast("验证码发送成功请查收"));
    const QString code = sandbox().smsCode(phone);
    ASSERT_EQ(code.size(), 6);
    QString wrong = code;
    // wrong differs from code only in its last digit: 0 becomes 1 and anything else becomes 0, so
    // "482937" gives "482930".
    wrong[5] = code[5] == '0' ? '1' : '0';

    struct Case
    {
        QString code;
        QString password;
        QString toast;
    };
    // The cases are five digits, five digits plus a letter, and the right code with a
    // five-character password.
    for (const Case &c : {Case{code.left(5), "secret1", "请填写正确的验证码"},
                          Case{code.left(5) + "x", "secret1", "请填写正确的验证码"},
                          Case{code, "12345", "密码长度不能小于6位"}}) {
        SCOPED_TRACE(c.code.toStdString() + " " + c.password.toStdString());
        clearToasts();
        typeInto(regist->view(), "verifyTextField", c.code);
        typeInto(regist->view(), "passWordTextField", c.password);
        tapNamed(regist->view(), "registBtn");
        EXPECT_EQ(lastToast(), c.toast);
    }
    EXPECT_EQ(sent("/site/Registered"), before);

    typeInto(regist->view(), "verifyTextField", wrong);
    typeInto(regist->view(), "passWordTextField", "123456");
    tapNamed(regist->view(), "registBtn");
    // The wrong code has the right form, so it passes locally and the server refuses it.
    EXPECT_TRUE(waitForSent("/site/Registered", before + 1)) << "six digits and a password of 6 pass";
    EXPECT_TRUE(waitForToast("验证码错误")) << lastToast().toStdString();

    // A peer that answers with the code.
    auto *peer = new account::RegistVC;
    show(peer);
    // For one answer, the code request's reply carries a code; the screen then holds the typed
    // code to it.
    ASSERT_TRUE(sandbox().setFault("/ShortMessage/Reg",
                                   {{"body", R"({"status":true,"data":{"code":"246810"}})"}, {"times", 1}}));
    typeInto(peer->view(), "telTextfield", newPhone());
    tapNamed(peer->view(), "verifyBtn");
    ASSERT_TRUE(waitForToast("验证码发送成功请查收"));
    clearToasts();
    typeInto(peer->view(), "verifyTextField", "135790");
    typeInto(peer->view(), "passWordTextField", "secret1");
    tapNamed(peer->view(), "registBtn");
    // The mismatch is rejected locally, so the count stays at before + 1.
    EXPECT_EQ(lastToast(), "请填写正确的验证码");
    EXPECT_EQ(sent("/site/Registered"), before + 1);
    typeInto(peer->view(), "verifyTextField", "246810");
    tapNamed(peer->view(), "registBtn");
    // Typing the returned code sends the registration.
    EXPECT_TRUE(waitForSent("/site/Registered", before + 2));
}

// The recovery's first step takes any six digits to the second when the server kept its code, whose
// refusal then shows there; a peer's copy is held to.
TEST_F(FormChecksTest, RecoveryChecksTheCodesFormOrAPeersCopy)
{
    // This returns the pushed second screen, or null when the first step refused. settle() lets
    // the push finish first.
    const auto stepTwo = [&](account::FindOldPwFirstVC *first, const QString &code) {
        clearToasts();
        typeInto(first->view(), "verifyTextField", code);
        tapNamed(first->view(), "sureBtn");
        settle();
        return qobject_cast<account::FindOldPwSecondVC *>(first->navigationController()->topViewController());
    };
    auto *first = new account::FindOldPwFirstVC;
    show(first);
    typeInto(first->view(), "telTextfield", "13800138001");
    // Five digits, seven digits and five digits plus a letter are each refused on the first step.
    for (const QString &code : {QString("12345"), QString("1234567"), QString("12345a")}) {
        EXPECT_EQ(stepTwo(first, code), nullptr) << code.toStdString();
        EXPECT_EQ(lastToast(), "请输入正确的验证码");
    }
    // Six digits pass with no code asked for and carry over to the second step.
    account::FindOldPwSecondVC *second = stepTwo(first, "123456");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->messageCode(), "123456");
    typeInto(second->view(), "newPwTextField", "secret1");
    tapNamed(second->view(), "sureBtn");
    // The refusal for the never-requested code shows on the second step.
    EXPECT_TRUE(waitForToast("请先获取验证码")) << lastToast().toStdString();

    auto *peer = new account::FindOldPwFirstVC;
    show(peer);
    ASSERT_TRUE(sandbox().setFault("/ShortMessage/ForgetPassword",
                                   {{"body", R"({"status":true,"data":{"code":"246810"}})"}, {"times", 1}}));
    typeInto(peer->view(), "telTextfield", "13800138001");
    tapNamed(peer->view(), "verifyBtn");
    ASSERT_TRUE(waitForToast("验证码发送成功请查收"));
    // Once the server returned a code, only that code passes.
    EXPECT_EQ(stepTwo(peer, "135790"), nullptr);
    EXPECT_EQ(lastToast(), "请输入正确的验证码");
    account::FindOldPwSecondVC *peerSecond = stepTwo(peer, "246810");
    ASSERT_NE(peerSecond, nullptr);
    EXPECT_EQ(peerSecond->messageCode(), "246810");
}

// The form screens' replies: a refusal shows the server's reason, a reply that is no JSON object (an HTML
// error page) "服务器数据出错", a lost request "网络连接失败" (the password change says nothing); the mask
// goes each time.
TEST_F(FormChecksTest, EachFormTellsWhyItsRequestCameToNothing)
{
    // A status 500 with an HTML body, for one answer only.
    const QJsonObject htmlError{{"status", 500},
                                {"body", "<html><body>Internal Server Error</body></html>"},
                                {"content_type", "text/html"},
                                {"times", 1}};
    // Every try (the network layer may send a request again on a fresh connection).
    const QJsonObject dropped{{"drop", true}};
    // A refusal whose errMessage is what the screen shows.
    const QJsonObject refused{{"body", R"({"status":false,"errMessage":"稍后再试"})"}, {"times", 1}};
    using Fill = std::function<void(kit::KQBaseViewContrller *)>;
    const auto typed = [](QList<std::pair<QString, QString>> fields) -> Fill {
        // The field list is captured by value, so the returned Fill outlives the call that built
        // it.
        return [fields](kit::KQBaseViewContrller *screen) {
            for (const auto &[field, text] : fields)
                typeInto(screen->view(), field, text);
        };
    };
    // A registration whose code was asked for and typed in.
    const Fill registration = [](kit::KQBaseViewContrller *screen) {
        const QString phone = newPhone();
        typeInto(screen->view(), "telTextfield", phone);
        tapNamed(screen->view(), "verifyBtn");
        ASSERT_TRUE(waitForToast(QStringLiteral("验证码发送成功请查收")));
        // The code typed is the last one the sandbox sent to this phone.
        typeInto(screen->view(), "verifyTextField", sandbox().lastSmsCode(phone));
        typeInto(screen->view(), "passWordTextField", "secret1");
        // The code-sent toast is cleared so it is not taken for the case's toast.
        clearToasts();
    };
    const auto regist = [] { return new account::RegistVC; };
    const auto recovery = [] { return new account::FindOldPwFirstVC; };
    const auto recoveryStep2 = [] {
        auto *second = new account::FindOldPwSecondVC;
        second->setTelNum("13800138003");
        second->setMessageCode("000000");
        return second;
    };
    const auto change = [] { return new account::KQModifyPassword; };

    struct Case
    {
        const char *name;
        std::function<kit::KQBaseViewContrller *()> screen;
        Fill fill;
        QString button;
        QString path;
        QJsonObject fault; // none: the sandbox answers as it does
        QString toast;     // "": none shows
    };
    const Case cases[] = {
        {"code for a registered phone",
         regist,
         typed({{"telTextfield", "13800138000"}}),
         "verifyBtn",
         "/ShortMessage/Reg",
         {},
         "该手机号已注册"},
        {"code answered by an error page", regist, typed({{"telTextfield", newPhone()}}), "verifyBtn",
         "/ShortMessage/Reg", htmlError, "服务器数据出错"},
        {"code request lost", regist, typed({{"telTextfield", newPhone()}}), "verifyBtn", "/ShortMessage/Reg",
         dropped, "网络连接失败"},
        {"registration refused", regist, registration, "registBtn", "/site/Registered", refused, "稍后再试"},
        {"registration answered by an error page", regist, registration, "registBtn", "/site/Registered",
         htmlError, "服务器数据出错"},
        {"recovery code for an unknown phone",
         recovery,
         typed({{"telTextfield", "13912345678"}}),
         "verifyBtn",
         "/ShortMessage/ForgetPassword",
         {},
         "该手机号尚未注册"},
        {"recovery code answered by an error page", recovery, typed({{"telTextfield", "13800138002"}}),
         "verifyBtn", "/ShortMessage/ForgetPassword", htmlError, "服务器数据出错"},
        {"recovery code request lost", recovery, typed({{"telTextfield", "13800138002"}}), "verifyBtn",
         "/ShortMessage/ForgetPassword", dropped, "网络连接失败"},
        {"new password with a code never sent",
         recoveryStep2,
         typed({{"newPwTextField", "secret1"}}),
         "sureBtn",
         "/User/ForgetPassword",
         {},
         "请先获取验证码"},
        {"new password answered by an error page", recoveryStep2, typed({{"newPwTextField", "secret1"}}),
         "sureBtn", "/User/ForgetPassword", htmlError, "服务器数据出错"},
        {"new password lost", recoveryStep2, typed({{"newPwTextField", "secret1"}}), "sureBtn",
         "/User/ForgetPassword", dropped, "网络连接失败"},
        // One character passes the screen; the server wants six.
        {"change refused",
         change,
         typed({{"newField", "1"}}),
         "submitBtn",
         "/User/ResetPassword",
         {},
         "密码长度不能小于6位"},
        {"change answered by an error page", change, typed({{"newField", "1"}}), "submitBtn",
         "/User/ResetPassword", htmlError, "服务器数据出错"},
        {"change lost", change, typed({{"newField", "1"}}), "submitBtn", "/User/ResetPassword", dropped, ""},
    };
    // A login is stored once, before all cases.
    ASSERT_TRUE(storeLogin());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        // Faults are cleared per case, since dropped has no times limit and would carry over
        // otherwise.
        ASSERT_TRUE(sandbox().clearFaults());
        kit::KQBaseViewContrller *screen = c.screen();
        show(screen);
        c.fill(screen);
        // The fault is set after the fill, so a times-1 fault is spent by the tapped request and
        // not by any request the fill sends.
        if (!c.fault.isEmpty()) {
            ASSERT_TRUE(sandbox().setFault(c.path, c.fault));
        }
        const int before = sent(c.path);
        tapNamed(screen->view(), c.button);
        // The request must be logged before any toast is judged.
        ASSERT_TRUE(waitForSent(c.path, before + 1));
        if (c.toast.isEmpty()) {
            // With no toast expected, the test waits until the screen has no request with tag 0
            // left, then runs events before checking that no toast appeared.
            ASSERT_TRUE(waitFor([&] { return !screen->hasRequestWithTag(0); }, 15000));
            processEvents();
            EXPECT_EQ(toastTexts(), QStringList());
        } else {
            ASSERT_TRUE(waitForToast(c.toast)) << lastToast().toStdString();
        }
        // In every case the mask is gone by the end.
        EXPECT_FALSE(maskShown());
    }
}

} // namespace
} // namespace velunto::testing
