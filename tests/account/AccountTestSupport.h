#pragma once

#include "app/AppDelegate.h"
#include "kit/screens/LoginVCDelegate.h"
#include "support/screen/ScreenTest.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace velunto::ui {
class NavigationController;
class ViewController;
class Window;
} // namespace velunto::ui

namespace velunto::testing {

// A login delegate that writes down what it hears and, on YES, closes the login screen as every opener
// does.
class RecordingLoginDelegate : public QObject, public kit::LoginVCDelegate
{
public:
    void isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC) override;

    int yes = 0;
    int no = 0;
};

// The account screens' tests: the screen-test harness with the views and waits they share.
class AccountScreenTest : public ScreenTest
{
protected:
    void TearDown() override;

    // The texts of the toasts showing now, oldest first, in any window.
    static QStringList toastTexts();
    // The newest toast's text, or "".
    static QString lastToast();
    // Waits (on the event loop) until a toast shows `text`.
    static bool waitForToast(const QString &text);
    // Takes every toast away.
    static void clearToasts();
    // Whether the shared busy mask lies on any view.
    static bool maskShown();

    // How many requests of `path` the sandbox has logged.
    static int sent(const QString &path);
    // Waits until the sandbox has logged `count` requests of `path`.
    static bool waitForSent(const QString &path, int count);

    // Types `text` into the text field named `name` under `root` (replacing what it held).
    static void typeInto(QWidget *root, const QString &name, const QString &text);
    // Taps the view named `name` under `root`.
    static void tapNamed(QWidget *root, const QString &name);

    // Lets a push, pop or presentation end.
    void settle();

    // A phone number that no seeded account uses, new on every call.
    static QString newPhone();
    // Registers `phone` with `password` over the wire (code asked for and sent back); false if refused.
    static bool createAccount(const QString &phone, const QString &password);

    // Launches the app as a person starts it (its own window at screenSize(), the stored login deciding
    // between the start screen and the tabs); the app is closed at the end of the test.
    app::AppDelegate *launch();
    ui::Window *appWindow() const;
    // Writes the app's window as screenshot() writes the test window.
    QString appScreenshot(const QString &name);
    // The navigation stack on top of the app's window: the presented one, else the root (or the selected
    // tab's).
    ui::NavigationController *topNavigation() const;

private:
    std::unique_ptr<app::AppDelegate> m_app;
};

} // namespace velunto::testing
