/*
 * Helpers the account-screen tests share. A login delegate counts the results it hears. The
 * AccountScreenTest fixture launches the real AppDelegate in its own window, finds toasts and the
 * busy mask across every top-level widget, counts the sandbox's logged requests, and types and
 * taps by view name. Its waits poll a condition on the event loop for up to 15 seconds. The
 * launched app lives in m_app until TearDown, which removes toasts, destroys the app and flushes
 * events before the base fixture tears down.
 */
#include "AccountTestSupport.h"

#include "app/AppDelegate.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/screens/KQMaskView.h"
#include "kit/widgets/KQToastView.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/TextField.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QApplication>

namespace velunto::testing {

void RecordingLoginDelegate::isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC)
{
    // A failure only bumps the counter; a success also closes the login screen, but only when one
    // was passed.
    if (!succeeded) {
        ++no;
        return;
    }
    ++yes;
    if (loginVC)
        loginVC->pullToLastVc();
}

void AccountScreenTest::TearDown()
{
    // Toasts are deleted first, then the app; processEvents then runs whatever the teardown queued
    // before the base fixture's own teardown.
    clearToasts();
    m_app.reset();
    processEvents();
    ScreenTest::TearDown();
}

bool AccountScreenTest::createAccount(const QString &phone, const QString &password)
{
    // One client serves both posts. Each post adds the client_id and client_secret fields to the
    // caller's fields.
    net::HttpClient client;
    const auto post = [&](const QString &path, const net::HttpClient::FormFields &fields) {
        QVariantMap reply;
        bool answered = false;
        client.post(sandbox().apiBase() + path,
                    fields + net::HttpClient::FormFields{{"client_id", "ios"},
                                                         {"client_secret", SandboxProcess::clientSecret()}},
                    nullptr, [&](const net::HttpResult &result) {
                        reply = result.json.toMap();
                        answered = true;
                    });
        // On a 15-second timeout the empty reply map is returned, so the final status reads false.
        waitFor([&] { return answered; }, 15000);
        return reply;
    };
    post("/ShortMessage/Reg?", {{"tel", phone}});
    // The code comes from the sandbox's record of the sent message, not from the first reply.
    const QString sent = sandbox().smsCode(phone);
    const QVariantMap registered =
        post("/site/Registered?", {{"tel", phone}, {"password", password}, {"messageCode", sent}});
    // A missing or non-boolean status counts as refused.
    return registered.value("status").toBool();
}

app::AppDelegate *AccountScreenTest::launch()
{
    // The screen size must be set before the delegate builds its window.
    ui::Window::setScreenSize(screenSize());
    m_app = std::make_unique<app::AppDelegate>();
    m_app->didFinishLaunchingWithOptions({});
    settle();
    return m_app.get();
}

ui::Window *AccountScreenTest::appWindow() const
{
    // Null before launch() and after TearDown has reset m_app.
    return m_app ? m_app->window() : nullptr;
}

QString AccountScreenTest::appScreenshot(const QString &name)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Example: suite FormChecksTest, name "start" and a 375x667 screen give
    // "FormChecksTest_start_375x667".
    return saveScreenshot(appWindow(), QStringLiteral("%1_%2_%3x%4")
                                           .arg(QString::fromUtf8(info->test_suite_name()), name)
                                           .arg(int(screenSize().width()))
                                           .arg(int(screenSize().height())));
}

ui::NavigationController *AccountScreenTest::topNavigation() const
{
    ui::ViewController *top = appWindow() ? appWindow()->rootViewController() : nullptr;
    // This climbs the presented chain to the topmost controller; a tab bar is then replaced by its
    // selected tab. The result is null when that controller is no navigation controller.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    if (auto *tabs = qobject_cast<ui::TabBarController *>(top))
        top = tabs->selectedViewController();
    return qobject_cast<ui::NavigationController *>(top);
}

QStringList AccountScreenTest::toastTexts()
{
    QStringList texts;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // Hidden top-level windows are skipped, so toasts in them are not reported.
        if (!top->isVisible())
            continue;
        for (kit::KQToastView *toast : visibleViews<kit::KQToastView>(top))
            texts.append(toast->text());
    }
    return texts;
}

QString AccountScreenTest::lastToast()
{
    const QStringList texts = toastTexts();
    // An empty list yields a null QString.
    return texts.isEmpty() ? QString() : texts.last();
}

bool AccountScreenTest::waitForToast(const QString &text)
{
    return waitFor([&] { return toastTexts().contains(text); }, 15000);
}

void AccountScreenTest::clearToasts()
{
    // Unlike toastTexts, this visits hidden windows too and deletes every toast found, shown or
    // not.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (kit::KQToastView *toast : top->findChildren<kit::KQToastView *>())
            delete toast;
    }
}

bool AccountScreenTest::maskShown()
{
    // The shared mask counts as shown exactly while it has a parent widget.
    return kit::KQMaskView::share()->parentWidget() != nullptr;
}

int AccountScreenTest::sent(const QString &path)
{
    return int(sandbox().requests(path).size());
}

bool AccountScreenTest::waitForSent(const QString &path, int count)
{
    return waitFor([&] { return sent(path) >= count; }, 15000);
}

void AccountScreenTest::typeInto(QWidget *root, const QString &name, const QString &text)
{
    auto *field = findView<ui::TextField>(root, name);
    // A failed ASSERT returns only from this helper, not from the calling test.
    ASSERT_NE(field, nullptr) << name.toStdString();
    // Clearing first makes the typed text replace the old contents instead of appending to it.
    field->setText(QString());
    typeText(field, text);
}

void AccountScreenTest::tapNamed(QWidget *root, const QString &name)
{
    QWidget *view = findView<QWidget>(root, name);
    ASSERT_NE(view, nullptr) << name.toStdString();
    tap(view);
}

void AccountScreenTest::settle()
{
    // Advances one millisecond past the transition's length, so any transition started before is
    // over.
    advance(ui::ViewControllerTransition::kDurationMs + 1);
}

QString AccountScreenTest::newPhone()
{
    static int counter = 0;
    // The counter lives for the whole process and is zero-padded to four digits: the first call
    // gives "13900000001", the second "13900000002".
    return QStringLiteral("1390000%1").arg(++counter, 4, 10, QLatin1Char('0'));
}

} // namespace velunto::testing
