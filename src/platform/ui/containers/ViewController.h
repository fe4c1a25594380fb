#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace velunto::ui {

class View;
class Window;
class NavigationController;
class TabBarController;
class TabBarItem;
class ViewControllerTransition;

// Manages one screen's view. The view is loaded on first use through loadView(); the appearance hooks are
// called by the containers only (the window root, navigation and tab bar controllers, modal presentation),
// each exactly once per transition: the controller that leaves gets viewWillDisappear before the one that
// comes gets viewWillAppear, and viewDidDisappear before viewDidAppear. A container forwards its own
// appearance to the child it shows.
class ViewController : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    View *view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // The colour of the window's status band while this screen is on top; an invalid colour leaves the
    // band clear, so the screen's own top shows through.
    QColor statusBarColor() const { return m_statusBarColor; }
    void setStatusBarColor(const QColor &color);

    // The container that holds this controller as a child, if any (a presenter is not a parent).
    ViewController *parentViewController() const { return m_parentViewController; }
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;
    // The item that represents this controller in a tab bar, made on first use.
    TabBarItem *tabBarItem();
    void setTabBarItem(TabBarItem *item);

    // Shows `controller` full-screen over this one inside the window, taking ownership. Refused (with a
    // warning, the completion not run) while this screen's chain is already presenting; asked for while a
    // dismissal is animating, it runs once that dismissal ends. True when it is shown or queued.
    bool presentViewController(ViewController *controller, bool animated, Completion completion = {});
    // Dismisses what this controller presents or, if it presents nothing, this controller itself.
    void dismissViewController(bool animated, Completion completion = {});
    ViewController *presentedViewController() const;
    // The top of this controller's presentation chain that stays (itself when it presents nothing): a screen
    // whose dismissal is running is no longer part of it, so what is presented from the top waits for that
    // dismissal instead of going with it.
    ViewController *topOfPresentationChain();
    ViewController *presentingViewController() const;

    bool isAppeared() const { return m_appearance == Appearance::Appeared; }

signals:
    void titleChanged(const QString &title);

protected:
    // Makes the view; the default is a plain view of the screen's size. Overrides call setView.
    virtual void loadView();
    void setView(View *view);
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }

    // For containers: the children whose appearance follows this controller's (the one it shows).
    virtual QList<ViewController *> appearanceChildren() const { return {}; }
    // For containers: brings any running transition to its end before this controller's appearance changes.
    virtual void finishTransitions() {}
    // For containers: `child` was destroyed while held.
    virtual void childDestroyed(QObject *child) { Q_UNUSED(child); }

    // Makes `child` a child of this container (ownership and parentViewController).
    void adoptChild(ViewController *child);
    // Starts (appearing or disappearing) and ends an appearance transition; the state guards make every
    // hook run exactly once, whatever the order in which containers ask.
    static void beginAppearance(ViewController *controller, bool appearing, bool animated);
    static void endAppearance(ViewController *controller);
    // Whether this controller is on screen or on its way there.
    bool isInWindowAppearance() const;

private:
    friend class Window;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    ViewController *presentationHost();
    const ViewController *presentationHost() const;
    Window *hostWindow();
    void startPresentation(ViewController *controller, bool animated, Completion completion);
    void startDismissal(bool animated, Completion completion);
    void presentedDestroyed();
    void runQueuedPresentation();
    QPointer<View> m_view;
    QString m_title;
    QColor m_statusBarColor;
    QPointer<ViewController> m_parentViewController;
    TabBarItem *m_tabBarItem = nullptr;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_lastAnimated = false;

    // Set on the presenting side: what it presents, the running transition, a presentation asked for
    // while a dismissal runs.
    QPointer<ViewController> m_presented;
    QPointer<ViewControllerTransition> m_presentationTransition;
    bool m_dismissing = false;
    struct QueuedPresentation
    {
        QPointer<ViewController> controller;
        bool animated = false;
        Completion completion;
    };
    QueuedPresentation m_queuedPresentation;
    // Set on the presented side.
    QPointer<ViewController> m_presenting;
};

} // namespace velunto::ui
