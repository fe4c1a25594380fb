#pragma once

#include "platform/ui/views/View.h"

#include <QList>
#include <QPointer>
#include <QSizeF>

namespace velunto::ui {

class ViewController;
class WindowStatusBand;

// The application's one phone-sized top-level window. From bottom to top it holds the root controller's
// view and the views of the screens presented over it, the 20-point status band, the overlays (alerts,
// sheets, toasts) and the keyboard stand-in: while a text input inside the window has the focus, a plain
// 216-point panel covers the bottom of the window and the keyboard notices are posted.
class Window : public View
{
    Q_OBJECT
public:
    static constexpr qreal kStatusBarHeight = 20;
    static constexpr qreal kKeyboardHeight = 216;

    // The size of the screen in points; set before creating the window (default 375 x 667).
    static void setScreenSize(const QSizeF &size);
    static QSizeF screenSize();
    // The window last made key, or nullptr.
    static Window *keyWindow();

    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }

    ViewController *rootViewController() const;
    // Takes ownership of `controller`. The old root's screens get their disappearance hooks and are
    // destroyed.
    void setRootViewController(ViewController *controller);

    // Adds `overlay` above everything in the window, including screens presented later, and owns it. The
    // caller sizes it within bounds().
    void presentOverlay(QWidget *overlay);
    // Adds a toast (a message that goes away by itself) above the screens but under every overlay, so that
    // an alert that is up stays readable, and owns it. The caller places it.
    void presentToast(QWidget *toast);

    // Resigns the focused text input inside the window, if any.
    void endEditing();
    bool isKeyboardVisible() const { return m_keyboardVisible; }
    // The keyboard's frame in window coordinates; below the window while hidden.
    QRectF keyboardFrame() const;

    // The status band's colour: that of the screen on top (the innermost child of the top container that
    // names one), or invalid.
    QColor statusBandColor() const;

protected:
    void layoutSubviews() override;

private:
    friend class ViewController;
    // Adds a controller's view to the screen layer, above the screens already there.
    void addScreenView(QWidget *view);
    ViewController *topVisibleController() const;
    void focusChanged(QWidget *old, QWidget *now);
    void setKeyboardVisible(bool visible);
    void raiseFloatingLayers();

    static bool isTextInput(const QWidget *widget);

    View *m_screenLayer;
    WindowStatusBand *m_statusBand;
    View *m_keyboardPanel;
    QPointer<ViewController> m_rootViewController;
    // The overlays presented so far (gone ones drop out); toasts go under the lowest of them.
    QList<QPointer<QWidget>> m_overlays;
    // The application's focus changes; cut in ~Window, before QWidget's destructor moves the focus away.
    QMetaObject::Connection m_focusConnection;
    bool m_keyboardVisible = false;
};

} // namespace velunto::ui
