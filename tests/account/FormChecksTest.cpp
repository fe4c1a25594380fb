#include "AccountTestSupport.h"
#include "account/FindOldPwFirstVC.h"
#include "account/FindOldPwSecondVC.h"
#include "account/KQModifyPassword.h"
#include "account/LoginVC.h"
#include "account/RegistVC.h"
#include "platform/ui/containers/Window.h"
#include "support/EventWait.h"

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
    const auto recoveryStep2 = [] {
        auto *second = new account::FindOldPwSecondVC;
        second->setTelNum("13800138002");
        second->setMessageCode("123456");
        return second;
    };
    const auto change = [] { return new account::KQModifyPassword; };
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
        {"register a phone of 12, code never asked",
         regist,
         {{"telTextfield", phone12}, {"verifyTextField", "123456"}, {"passWordTextField", "secret1"}},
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
        const int before = sent(c.path);
        tapNamed(screen->view(), c.button);
        if (c.sends) {
            ASSERT_TRUE(waitForToast(c.toast)) << lastToast().toStdString();
            EXPECT_EQ(sent(c.path), before + 1);
        } else {
            EXPECT_EQ(lastToast(), c.toast);
            EXPECT_FALSE(maskShown());
            EXPECT_EQ(sent(c.path), before);
        }
    }
}

// The registration compares the typed code with the server's copy, then the password's length.
TEST_F(FormChecksTest, RegistrationChecksTheCodeAgainstTheServersCopy)
{
    auto *regist = new account::RegistVC;
    show(regist);
    const QString phone = newPhone();
    typeInto(regist->view(), "telTextfield", phone);
    tapNamed(regist->view(), "verifyBtn");
    ASSERT_TRUE(waitForToast("验证码发送成功请查收"));
    const QString code = sandbox().lastSmsCode(phone);
    ASSERT_EQ(code.size(), 6);
    QString wrong = code;
    wrong[5] = code[5] == '0' ? '1' : '0';

    struct Case
    {
        QString code;
        QString password;
        QString toast;
    };
    for (const Case &c :
         {Case{code.left(5), "secret1", "请填写正确的验证码"}, Case{wrong, "secret1", "请填写正确的验证码"},
          Case{code, "12345", "密码长度不能小于6位"}}) {
        SCOPED_TRACE(c.code.toStdString() + " " + c.password.toStdString());
        clearToasts();
        typeInto(regist->view(), "verifyTextField", c.code);
        typeInto(regist->view(), "passWordTextField", c.password);
        tapNamed(regist->view(), "registBtn");
        EXPECT_EQ(lastToast(), c.toast);
    }
    EXPECT_EQ(sent("/site/Registered"), 0);

    typeInto(regist->view(), "passWordTextField", "123456");
    tapNamed(regist->view(), "registBtn");
    EXPECT_TRUE(waitForSent("/site/Registered", 1)) << "a password of 6 passes";
}

} // namespace
} // namespace velunto::testing
