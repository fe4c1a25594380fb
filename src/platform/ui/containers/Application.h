#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <functional>

namespace velunto::ui {

class Window;

// The running application: its window, the icon badge (shown in the window title), memory warnings and
// the hand-off of URLs the application is asked to open. One instance, made on first use.
class Application : public QObject
{
    Q_OBJECT
public:
    using OpenUrlHandler = std::function<bool(const QUrl &url)>;

    static Application &shared();

    // The window set here, else the key window.
    Window *window() const;
    void setWindow(Window *window);

    int applicationIconBadgeNumber() const { return m_badgeNumber; }
    void setApplicationIconBadgeNumber(int number);
    // "Velunto", or "Velunto (N)" while the badge is non-zero.
    QString windowTitle() const;

    // Emits memoryWarning (also bound to Ctrl+Shift+M in the window).
    void simulateMemoryWarning();

    void setOpenUrlHandler(OpenUrlHandler handler) { m_openUrlHandler = std::move(handler); }
    // Hands `url` to the handler; false when there is none or it declines.
    bool openUrl(const QUrl &url);

    // Runs `work` once the event loop has run out of work and waited (the frames asked for so far are
    // painted by then), unless `context` is gone: what the first frame does not need waits for it.
    static void whenIdle(QObject *context, std::function<void()> work);

    static qreal statusBarHeight();
    static QRectF screenBounds();

signals:
    void memoryWarning();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Application();
    void updateWindowTitle();

    QPointer<Window> m_window;
    int m_badgeNumber = 0;
    OpenUrlHandler m_openUrlHandler;
};

} // namespace velunto::ui
