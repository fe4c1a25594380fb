/*
 * Provides the fixed-size top-level view, made from a screen layer for controller views, a status
 * band and a simulated keyboard panel, and tracks the key window. setRootViewController swaps the
 * root with appearance passes for the old chain and the new root. Focus changes show or hide the
 * keyboard panel, which posts keyboard notifications. Overlays stack above the screens, toasts
 * slip under the lowest overlay, and the keyboard is raised above all while it is shown.
 * Ctrl+Shift+M simulates a memory warning.
 */
#include "Window.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/ViewController.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/WindowStatusBand.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

namespace velunto::ui {

namespace {
// The size of each new window and of default controller views; setScreenSize ignores non-positive
// sizes.
QSizeF g_screenSize(375, 667);
// Held as a QPointer, so keyWindow() returns null once that window is destroyed.
QPointer<Window> g_keyWindow;
const QColor kKeyboardColor(209, 212, 217);
} // namespace

void Window::setScreenSize(const QSizeF &size)
{
    if (size.width() > 0 && size.height() > 0)
        g_screenSize = size;
}

QSizeF Window::screenSize()
{
    return g_screenSize;
}

Window *Window::keyWindow()
{
    return g_keyWindow;
}

Window::Window(QWidget *parent)
    : View(parent), m_screenLayer(new View(this)), m_statusBand(new WindowStatusBand(this)),
      m_keyboardPanel(new View(this))
{
    setWindowTitle(Application::shared().windowTitle());
    setBackgroundColor(Qt::white);
    m_screenLayer->setObjectName(QStringLiteral("screenLayer"));
    m_keyboardPanel->setObjectName(QStringLiteral("keyboard"));
    m_keyboardPanel->setBackgroundColor(kKeyboardColor);
    m_keyboardPanel->setViewHidden(true);
    setFrame(QRectF(QPointF(0, 0), g_screenSize));
    setFixedSize(size());

    // The connection is kept so the destructor can cut it.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, &Window::focusChanged);
    auto *memoryWarning = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), this);
    connect(memoryWarning, &QShortcut::activated, this,
            [] { Application::shared().simulateMemoryWarning(); });
}

Window::~Window()
{
    // QWidget's destructor takes the focus from the window's inputs; by then this is no Window any more
    // and must hear nothing of it.
    disconnect(m_focusConnection);
}

void Window::makeKeyAndVisible()
{
    g_keyWindow = this;
    setWindowTitle(Application::shared().windowTitle());
    // The window holds the focus itself, so that activating it never puts a text input into editing.
    if (!focusWidget())
        setFocus(Qt::OtherFocusReason);
    show();
    activateWindow();
    // Only the top of the root's presentation chain, with the children it shows, gets an
    // appearance pass; covered screens stay disappeared.
    if (m_rootViewController) {
        ViewController *top = m_rootViewController->topOfPresentationChain();
        ViewController::beginAppearance(top, true, false);
        ViewController::endAppearance(top);
    }
}

ViewController *Window::rootViewController() const
{
    return m_rootViewController;
}

void Window::setRootViewController(ViewController *controller)
{
    if (controller == m_rootViewController)
        return;
    QPointer<ViewController> old = m_rootViewController;
    m_rootViewController = controller;
    const bool onScreen = isVisible();

    QList<ViewController *> oldChain;
    // The old root and every controller it presents, bottom first.
    for (ViewController *c = old; c; c = c->m_presented)
        oldChain.append(c);
    // A presentation or dismissal still sliding ends here, without its completion.
    for (ViewController *c : oldChain)
        delete c->m_presentationTransition;

    if (controller) {
        controller->setParent(this);
        // A root belongs to no container.
        controller->m_parentViewController = nullptr;
        View *rootView = controller->view();
        addScreenView(rootView);
        rootView->setFrame(bounds());
    }
    if (onScreen) {
        // All old screens start leaving before the new root starts appearing, and they finish
        // leaving before it finishes appearing.
        for (ViewController *c : oldChain)
            ViewController::beginAppearance(c, false, false);
        if (controller)
            ViewController::beginAppearance(controller, true, false);
        for (ViewController *c : oldChain)
            ViewController::endAppearance(c);
        if (controller)
            ViewController::endAppearance(controller);
    }
    // The old screens may still be running the code that asked for the swap: destroy them afterwards.
    for (ViewController *c : oldChain) {
        if (c->isViewLoaded())
            c->view()->hide();
    }
    // Deleting the old root also deletes the presented controllers parented to it.
    if (old)
        old->deleteLater();
}

void Window::presentOverlay(QWidget *overlay)
{
    if (!overlay)
        return;
    addSubview(overlay);
    m_overlays.removeAll(nullptr);
    m_overlays.append(overlay);
    raiseFloatingLayers();
}

void Window::presentToast(QWidget *toast)
{
    if (!toast)
        return;
    addSubview(toast);
    // Children are in stacking order: the first overlay still in the window is the lowest.
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget != toast && m_overlays.contains(widget)) {
            // For example, with overlays O1 and then O2 in the window, a toast goes under O1, so
            // every overlay covers it.
            toast->stackUnder(widget);
            break;
        }
    }
    raiseFloatingLayers();
}

void Window::addScreenView(QWidget *view)
{
    m_screenLayer->addSubview(view);
}

void Window::raiseFloatingLayers()
{
    if (m_keyboardVisible)
        m_keyboardPanel->raise();
}

ViewController *Window::topVisibleController() const
{
    return m_rootViewController ? m_rootViewController->topOfPresentationChain() : nullptr;
}

QColor Window::statusBandColor() const
{
    ViewController *top = topVisibleController();
    if (!top)
        return {};
    ViewController *leaf = top;
    // Descends from the top controller through each first appearance child to the screen actually
    // shown.
    for (QList<ViewController *> shown = leaf->appearanceChildren(); !shown.isEmpty();
         shown = leaf->appearanceChildren())
        leaf = shown.first();
    // Climbs back up to the top and returns the first valid colour, so an inner screen's colour
    // wins over its container's; invalid when none is set.
    for (ViewController *c = leaf; c; c = c == top ? nullptr : c->parentViewController()) {
        if (c->statusBarColor().isValid())
            return c->statusBarColor();
    }
    return {};
}

void Window::layoutSubviews()
{
    m_screenLayer->setFrame(bounds());
    m_statusBand->setFrame(QRectF(0, 0, width(), kStatusBarHeight));
    m_keyboardPanel->setFrame(keyboardFrame());
}

QRectF Window::keyboardFrame() const
{
    // The hidden keyboard sits just below the bottom edge, so showing it lifts its top by
    // kKeyboardHeight.
    const qreal top = m_keyboardVisible ? height() - kKeyboardHeight : height();
    return QRectF(0, top, width(), kKeyboardHeight);
}

void Window::endEditing()
{
    if (QWidget *focused = focusWidget(); focused && focused != this)
        setFocus(Qt::OtherFocusReason);
    // Without the window being active Qt reports no focus change; the keyboard goes all the same.
    if (m_keyboardVisible)
        setKeyboardVisible(false);
}

bool Window::isTextInput(const QWidget *widget)
{
    // Read-only editors do not bring up the keyboard.
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    return false;
}

void Window::focusChanged(QWidget *old, QWidget *now)
{
    // Focus that leaves for nowhere comes back to the window, so that a later activation of the window
    // does not hand it to the first text input.
    if (!now && old && old != this && old->window() == this)
        setFocus(Qt::OtherFocusReason);
    // Any focus that is not an editable input of this window hides the keyboard.
    if (now && now->window() == this && isTextInput(now))
        setKeyboardVisible(true);
    else if (m_keyboardVisible)
        setKeyboardVisible(false);
}

void Window::setKeyboardVisible(bool visible)
{
    m_keyboardVisible = visible;
    m_keyboardPanel->setFrame(keyboardFrame());
    m_keyboardPanel->setViewHidden(!visible);
    raiseFloatingLayers();
    // Observers get the keyboard height under the "height" key for both showing and hiding.
    const QVariantMap userInfo{{QStringLiteral("height"), kKeyboardHeight}};
    foundation::NotificationCenter::defaultCenter().post(visible ? foundation::kKeyboardWillShowNotification
                                                                 : foundation::kKeyboardWillHideNotification,
                                                         userInfo);
}

} // namespace velunto::ui
