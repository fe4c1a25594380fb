/*
 * These helpers launch the app delegate into its own window, find the top screen through presented
 * controllers and tabs, drive it with taps and typing, and wait on the virtual clock. Taps, waits
 * and settle() also pass through noteToasts, which records each newly seen toast in m_seenToasts,
 * so seenToasts keeps texts whose toasts have already gone. In a fault run, until() behaves
 * differently: now and then it jumps the clock past the app's time-outs. Request logs come from
 * the sandbox that server() returns, and storedValue reads that sandbox's SQLite file directly.
 */
#include "JourneyFixture.h"

#include "kit/screens/KQBaseViewContrller.h"
#include "kit/widgets/KQToastView.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarButton.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/containers/TabBarItem.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/TextView.h"
#include "support/EventWait.h"
#include "support/Screenshot.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace velunto::testing {

namespace {

// Past every time-out of the app (requests, uploads): 60 s on its clock.
constexpr int kPastTimeOutsMs = 61000;

} // namespace

// The app is destroyed and pending events are processed before the base fixture's teardown; the
// test's own sandbox, if any, is released last.
void JourneyFixture::TearDown()
{
    clearToasts();
    m_app.reset();
    processEvents();
    ScreenTest::TearDown();
    m_server.reset();
}

// The app is pointed at the new sandbox only once it reports ready; otherwise the call answers
// false.
bool JourneyFixture::startOwnSandbox(const QStringList &arguments)
{
    m_server = std::make_unique<SandboxProcess>(arguments);
    if (!m_server->isReady())
        return false;
    useSandbox(*m_server);
    return true;
}

bool JourneyFixture::startFaultySandbox(const QString &seed)
{
    // The delay is real time; until() moves the app's clock past its time-outs meanwhile.
    m_faultRun = startOwnSandbox({"--random-faults", seed + ":5:2500"});
    // m_faultRun is true only when the faulty sandbox actually started, so until() jumps the clock
    // only in that case.
    return m_faultRun;
}

app::AppDelegate *JourneyFixture::launch()
{
    // Set before the delegate is created, so the window it builds takes this size.
    ui::Window::setScreenSize(screenSize());
    m_app = std::make_unique<app::AppDelegate>();
    m_app->didFinishLaunchingWithOptions({});
    settle();
    return m_app.get();
}

ui::Window *JourneyFixture::appWindow() const
{
    return m_app ? m_app->window() : nullptr;
}

ui::ViewController *JourneyFixture::tabBar() const
{
    return appWindow() ? qobject_cast<ui::TabBarController *>(appWindow()->rootViewController()) : nullptr;
}

// Follows presented controllers to the top-most one, then goes into the selected tab; the result
// is null when that controller is not a navigation stack.
ui::NavigationController *JourneyFixture::topNavigation() const
{
    ui::ViewController *controller = appWindow() ? appWindow()->rootViewController() : nullptr;
    while (controller && controller->presentedViewController())
        controller = controller->presentedViewController();
    if (auto *tabs = qobject_cast<ui::TabBarController *>(controller))
        controller = tabs->selectedViewController();
    return qobject_cast<ui::NavigationController *>(controller);
}

ui::ViewController *JourneyFixture::top() const
{
    ui::NavigationController *navigation = topNavigation();
    return navigation ? navigation->topViewController() : nullptr;
}

void JourneyFixture::settle()
{
    // One transition length plus a 20 ms margin, then up to 20 further steps of 50 ms (1 s in all)
    // while the top stack still reports a transition.
    advance(ui::ViewControllerTransition::kDurationMs + 20);
    // A transition that began late (a screen closing itself after a reply) ends too.
    for (int i = 0; i < 20 && topNavigation() && topNavigation()->isTransitioning(); ++i)
        advance(50);
    noteToasts();
}

bool JourneyFixture::until(const std::function<bool()> &condition, int timeoutMs)
{
    // The clock moves as the user waits (animations end, pull-downs begin), a little per round.
    QElapsedTimer waited;
    waited.start();
    int sinceTimeOut = 0;
    while (true) {
        // Each round waits up to 100 ms for the condition, then moves the virtual clock by 100 ms.
        if (waitFor(condition, 100)) {
            noteToasts();
            return true;
        }
        noteToasts();
        advance(100);
        // `waited` measures real time; once it passes timeoutMs, one last check of the condition
        // decides the result.
        if (waited.elapsed() > timeoutMs)
            return condition();
        // In a fault run a delayed reply ends only when the app's own time-out fires: now and then the clock
        // is moved past it.
        if (m_faultRun && (sinceTimeOut += 100) >= 1500) {
            // Every 15 rounds (1500 ms of clock moved in steps), a fault run jumps 61 s so that
            // replies left hanging end through the app's own time-out.
            sinceTimeOut = 0;
            advance(kPastTimeOutsMs);
        }
    }
}

QWidget *JourneyFixture::viewWithText(const QString &text) const
{
    return appWindow() ? findByText(appWindow(), text) : nullptr;
}

QWidget *JourneyFixture::viewNamed(const QString &name) const
{
    if (!appWindow())
        return nullptr;
    // The top-most one: a screen pushed later lies above the one it covers.
    const QList<QWidget *> found = appWindow()->findChildren<QWidget *>(name);
    // Walks the list from the end and returns the first match that is showing.
    for (qsizetype i = found.size() - 1; i >= 0; --i) {
        if (isShowingIn(found[i], appWindow()))
            return found[i];
    }
    return nullptr;
}

bool JourneyFixture::tapText(const QString &text)
{
    QWidget *view = viewWithText(text);
    if (!view)
        return false;
    tap(view);
    noteToasts();
    return true;
}

bool JourneyFixture::tapNamed(const QString &name)
{
    QWidget *view = viewNamed(name);
    if (!view)
        return false;
    tap(view);
    noteToasts();
    return true;
}

bool JourneyFixture::typeInto(const QString &name, const QString &text)
{
    QWidget *view = viewNamed(name);
    // The field is emptied first so the typed text replaces any text already there; a name that is
    // neither kind of field answers false and nothing is typed.
    if (auto *field = qobject_cast<ui::TextField *>(view))
        field->setText(QString());
    else if (auto *area = qobject_cast<ui::TextView *>(view))
        area->setText(QString());
    else
        return false;
    typeText(view, text);
    return true;
}

void JourneyFixture::goBack()
{
    if (auto *screen = qobject_cast<kit::KQBaseViewContrller *>(top())) {
        // The screen's own back button is preferred, so its back handling runs.
        if (QWidget *back = findView<QWidget>(screen->view(), "nvLeftBackBtn")) {
            tap(back);
            settle();
            return;
        }
    }
    // Without one, a stack deeper than one screen pops, and a presented stack on its first screen
    // is dismissed.
    if (ui::NavigationController *navigation = topNavigation()) {
        if (navigation->viewControllers().size() > 1)
            navigation->popViewControllerAnimated(true);
        else if (navigation->presentingViewController())
            navigation->presentingViewController()->dismissViewController(true);
    }
    settle();
}

bool JourneyFixture::selectTab(const QString &title)
{
    auto *tabs = qobject_cast<ui::TabBarController *>(tabBar());
    if (!tabs)
        return false;
    ui::TabBar *bar = tabs->tabBar();
    ui::TabBarButton *button = nullptr;
    // When several buttons share the title, the last one wins; it must also be showing to be
    // tapped.
    for (int i = 0; i < bar->items().size(); ++i) {
        if (bar->buttonAt(i) && bar->buttonAt(i)->title() == title)
            button = bar->buttonAt(i);
    }
    if (!button || !isShowingIn(button, appWindow()))
        return false;
    tap(button);
    settle();
    return true;
}

QStringList JourneyFixture::toastTexts()
{
    QStringList texts;
    // Looks at every visible top-level window, not only the app's.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (kit::KQToastView *toast : visibleViews<kit::KQToastView>(window))
            texts.append(toast->text());
    }
    return texts;
}

void JourneyFixture::noteToasts()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (kit::KQToastView *toast : visibleViews<kit::KQToastView>(window)) {
            // The property marks a toast already recorded, so repeated calls do not record it
            // twice; a new toast with the same text is recorded again.
            if (toast->property("journeySeen").toBool())
                continue;
            toast->setProperty("journeySeen", true);
            m_seenToasts.append(toast->text());
        }
    }
}

bool JourneyFixture::waitForToast(const QString &text, int timeoutMs)
{
    return until([&] { return toastTexts().contains(text); }, timeoutMs);
}

void JourneyFixture::clearToasts()
{
    noteToasts();
    // Texts are noted before deletion so they stay in seenToasts; hidden windows are swept too.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (kit::KQToastView *toast : window->findChildren<kit::KQToastView *>())
            delete toast;
    }
}

void JourneyFixture::dismissOverlays()
{
    clearToasts();
    if (!appWindow())
        return;
    // Up to four rounds, since answering one overlay can bring up another; the loop stops after a
    // round that found none.
    for (int round = 0; round < 4; ++round) {
        bool found = false;
        for (ui::AlertView *alert : visibleViews<ui::AlertView>(appWindow())) {
            found = true;
            tap(alert->buttonAtIndex(0));
        }
        for (ui::ActionSheet *sheet : visibleViews<ui::ActionSheet>(appWindow())) {
            found = true;
            // A sheet is answered with its cancel button, or with its first button when it has no
            // cancel button.
            tap(sheet->buttonAtIndex(sheet->cancelButtonIndex() >= 0 ? sheet->cancelButtonIndex() : 0));
        }
        settle();
        if (!found)
            break;
    }
}

int JourneyFixture::answered(const QString &path)
{
    int count = 0;
    // Entries logged with status 0 are requests the sandbox never answered.
    for (const QJsonObject &entry : logged(path))
        count += entry.value("status").toInt() != 0 ? 1 : 0;
    return count;
}

QJsonObject JourneyFixture::lastFields(const QString &path)
{
    const QList<QJsonObject> all = logged(path);
    return all.isEmpty() ? QJsonObject() : all.last().value("fields").toObject();
}

bool JourneyFixture::requestInFlight(const QString &path)
{
    // Compares only the URL path of the client's pending requests, whatever the host.
    for (const net::HttpRequestInfo &request : net::HttpClient::allRequests()) {
        if (request.url.path() == path)
            return true;
    }
    return false;
}

QVariant JourneyFixture::storedValue(const QString &sql, const QVariantList &params)
{
    // A fresh connection name on each call, so no other connection is reused or replaced.
    const QString name = QUuid::createUuid().toString();
    QVariant value;
    {
        // Scoped so that `db` and `query` are destroyed before removeDatabase, which Qt expects.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(server().dataDir() + "/sandbox.sqlite");
        // Opened read-only, waiting up to 5 s while the running server holds a lock.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(sql);
            for (const QVariant &param : params)
                query.addBindValue(param);
            // First column of the first row; the value stays invalid when the database does not
            // open, the query fails or no row comes back.
            if (query.exec() && query.next())
                value = query.value(0);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

QString JourneyFixture::appScreenshot(const QString &name)
{
    // The file name carries the screen size, so runs at different sizes do not overwrite each
    // other's images.
    return saveScreenshot(appWindow(), QStringLiteral("journey_%1_%2x%3")
                                           .arg(name)
                                           .arg(int(screenSize().width()))
                                           .arg(int(screenSize().height())));
}

} // namespace velunto::testing
