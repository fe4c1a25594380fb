/*
 * Keeps the state of the single application object: the window it titles, the badge count folded
 * into that title, the handler for URLs it is asked to open, and a helper that defers work until
 * the event loop goes idle. The object filters the core application's events so desktop file-open
 * requests become openUrl calls. A process reset clears the window, the badge and the handler.
 */
#include "Application.h"

#include "platform/foundation/ProcessReset.h"
#include "platform/ui/containers/Window.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFileOpenEvent>
#include <memory>

namespace velunto::ui {

Application &Application::shared()
{
    static Application *application = new Application;
    return *application;
}

namespace {
// Once the window is cleared, updateWindowTitle falls back to the key window, so resetting the
// badge retitles that one.
const foundation::ProcessReset::Entry kApplicationReset(foundation::ProcessReset::Stage::Platform, [] {
    Application &application = Application::shared();
    application.setWindow(nullptr);
    application.setApplicationIconBadgeNumber(0);
    application.setOpenUrlHandler(nullptr);
});
} // namespace

Application::Application()
{
    // Desktops deliver "open this URL" requests to the application object.
    if (QCoreApplication *core = QCoreApplication::instance())
        core->installEventFilter(this);
}

Window *Application::window() const
{
    // The QPointer becomes null when the set window is destroyed, and the key window answers
    // instead.
    return m_window ? m_window.data() : Window::keyWindow();
}

void Application::setWindow(Window *window)
{
    m_window = window;
    updateWindowTitle();
}

void Application::setApplicationIconBadgeNumber(int number)
{
    // Negative counts clamp to 0: -3 gives the plain title "Velunto", while 5 gives "Velunto (5)".
    m_badgeNumber = qMax(0, number);
    updateWindowTitle();
}

QString Application::windowTitle() const
{
    const QString name = QStringLiteral("Velunto");
    return m_badgeNumber ? QStringLiteral("%1 (%2)").arg(name).arg(m_badgeNumber) : name;
}

void Application::updateWindowTitle()
{
    if (Window *w = window())
        w->setWindowTitle(windowTitle());
}

void Application::simulateMemoryWarning()
{
    emit memoryWarning();
}

void Application::whenIdle(QObject *context, std::function<void()> work)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // Without an event dispatcher the work runs right away, on the caller's stack.
    if (!dispatcher) {
        work();
        return;
    }
    // Once the dispatcher has run out of work and waited, the work runs as the loop's next event.
    auto waited = std::make_shared<QMetaObject::Connection>();
    auto woke = std::make_shared<QMetaObject::Connection>();
    *waited = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context,
                      [dispatcher, context, waited, woke, work = std::move(work)]() mutable {
                          disconnect(*waited);
                          *woke = connect(dispatcher, &QAbstractEventDispatcher::awake, context,
                                          [context, woke, work = std::move(work)]() mutable {
                                              disconnect(*woke);
                                              // Queued so the work runs as its own event rather
                                              // than inside the dispatcher's awake signal.
                                              QMetaObject::invokeMethod(context, std::move(work),
                                                                        Qt::QueuedConnection);
                                          });
                      });
}

bool Application::openUrl(const QUrl &url)
{
    // With no handler set, every request is declined.
    return m_openUrlHandler ? m_openUrlHandler(url) : false;
}

qreal Application::statusBarHeight()
{
    return Window::kStatusBarHeight;
}

QRectF Application::screenBounds()
{
    return QRectF(QPointF(0, 0), Window::screenSize());
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    // File-open events are always consumed here; an invalid URL is dropped without reaching the
    // handler.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::FileOpen) {
        const QUrl url = static_cast<QFileOpenEvent *>(event)->url();
        if (url.isValid())
            openUrl(url);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velunto::ui
