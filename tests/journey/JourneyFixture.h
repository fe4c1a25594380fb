#pragma once

#include "app/AppDelegate.h"
#include "support/SandboxProcess.h"
#include "support/screen/ScreenTest.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace velunto::ui {
class NavigationController;
class ViewController;
class Window;
} // namespace velunto::ui

namespace velunto::testing {

// The app as a person uses it: launched from its shell into its own window, driven with taps, typing and
// drags on the virtual clock, against one sandbox. Helpers answer false instead of failing the test, so that
// a stage can say what went wrong (see JourneyTest) and, in a run with random faults, be tried again.
class JourneyFixture : public ScreenTest
{
public:
    // The sandbox the journey runs against: the test binary's own, or one started by the test.
    SandboxProcess &server() { return m_server ? *m_server : sandbox(); }

protected:
    void TearDown() override;

    // Starts a sandbox of this test's own (with `arguments`, e.g. random faults) and points the app at it.
    bool startOwnSandbox(const QStringList &arguments);
    // A sandbox of this test's own that gives 5% of its replies a fault drawn from `seed` (dropped, delayed
    // past the app's time-outs, answered 500 or broken), and the fault run's ways of waiting (m_faultRun).
    bool startFaultySandbox(const QString &seed);

    // Launches the app as a person starts it: its own window at screenSize(), the stored login deciding
    // between the start screen and the tabs.
    app::AppDelegate *launch();
    app::AppDelegate *app() const { return m_app.get(); }
    ui::Window *appWindow() const;
    // The navigation stack on top: the presented one, else the root (or the selected tab's).
    ui::NavigationController *topNavigation() const;
    ui::ViewController *top() const;
    template <typename T> T *topAs() const { return qobject_cast<T *>(top()); }
    // The tab bar when it is the window's root.
    ui::ViewController *tabBar() const;

    // Lets a push, pop, presentation or sheet end.
    void settle();
    // Waits until `condition` holds, the clock moving as the user waits. In a run with faults, a reply that
    // does not come is given up by the app's own time-out: the virtual clock is moved past it now and then.
    bool until(const std::function<bool()> &condition, int timeoutMs = 15000);

    // Views in the app's window by their text or name, only those showing.
    QWidget *viewWithText(const QString &text) const;
    QWidget *viewNamed(const QString &name) const;
    bool showsText(const QString &text) const { return viewWithText(text) != nullptr; }
    bool tapText(const QString &text);
    bool tapNamed(const QString &name);
    bool typeInto(const QString &name, const QString &text);
    // Goes back one screen with the bar's back button (a screen without one is popped as its opener would).
    void goBack();
    // Selects the tab titled `title` with a tap on the tab bar.
    bool selectTab(const QString &title);

    // Toasts showing now, oldest first; every toast text seen since the last clear, in order.
    static QStringList toastTexts();
    QStringList seenToasts() const { return m_seenToasts; }
    bool waitForToast(const QString &text, int timeoutMs = 15000);
    void clearToasts();
    // Every alert and sheet showing now goes (its cancel answer), every toast.
    void dismissOverlays();

    // The sandbox's request log for `path`, and how many of its requests it answered (status not 0).
    QList<QJsonObject> logged(const QString &path) { return server().requests(path); }
    int answered(const QString &path);
    QJsonObject lastFields(const QString &path);
    // One value the sandbox stored, read from its database beside the running server (invalid when none).
    QVariant storedValue(const QString &sql, const QVariantList &params = {});
    // Whether a request of the app to `path` is on its way (its answer not taken yet).
    static bool requestInFlight(const QString &path);

    // Writes the app's window as screenshot() writes the test window.
    QString appScreenshot(const QString &name);

    bool m_faultRun = false;

private:
    void noteToasts();

    std::unique_ptr<SandboxProcess> m_server;
    std::unique_ptr<app::AppDelegate> m_app;
    QStringList m_seenToasts;
};

} // namespace velunto::testing
