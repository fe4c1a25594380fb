/*
 * Loads each controller's view on demand, finds its containers by walking parent links, and runs
 * appearance hooks through a four-state machine. It also drives modal presentation. Presentation
 * state lives on the host, which is the outermost container: m_presented and m_presenting link
 * hosts into a chain. Each presentation or dismissal runs a ViewControllerTransition, and the
 * transition's completion ends the appearance pass. A presentation asked for during a dismissal
 * waits in m_queuedPresentation until that dismissal completes; runQueuedPresentation then starts
 * it.
 */
#include "ViewController.h"

#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/containers/TabBarItem.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/View.h"

#include <QDebug>

namespace velunto::ui {

namespace {
// Builds the label used in warnings: the class name, then the object name in parentheses.
QString describe(const QObject *object)
{
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(object->metaObject()->className()),
                                        object->objectName());
}
} // namespace

ViewController::ViewController(QObject *parent) : QObject(parent) {}

ViewController::~ViewController()
{
    // The view may sit in another controller's view or in the window; it goes with its controller.
    delete m_view.data();
}

View *ViewController::view()
{
    if (!m_view) {
        loadView();
        // An overriding loadView may forget to call setView; the default plain view then fills in,
        // so view() never returns null. viewDidLoad runs every time a view is made here.
        if (!m_view)
            ViewController::loadView();
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    setView(new View(QRectF(QPointF(0, 0), Window::screenSize())));
}

void ViewController::setView(View *view)
{
    if (view == m_view)
        return;
    // Replacing the view deletes the old one together with its subviews.
    delete m_view.data();
    m_view = view;
    if (view)
        view->setOwningController(this);
}

void ViewController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(title);
}

void ViewController::setStatusBarColor(const QColor &color)
{
    m_statusBarColor = color;
    // With no loaded view there is no window to repaint; the colour is still stored and used
    // later.
    if (m_view)
        m_view->window()->update();
}

NavigationController *ViewController::navigationController() const
{
    // Climbs container parents only, never presenters, and returns the nearest
    // NavigationController; nullptr if there is none. tabBarController below works the same way.
    for (ViewController *c = m_parentViewController; c; c = c->m_parentViewController) {
        if (auto *navigation = qobject_cast<NavigationController *>(c))
            return navigation;
    }
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *c = m_parentViewController; c; c = c->m_parentViewController) {
        if (auto *tabs = qobject_cast<TabBarController *>(c))
            return tabs;
    }
    return nullptr;
}

TabBarItem *ViewController::tabBarItem()
{
    // Made lazily and seeded with the current title; later setTitle calls do not copy the title
    // into it.
    if (!m_tabBarItem) {
        m_tabBarItem = new TabBarItem(this);
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

void ViewController::setTabBarItem(TabBarItem *item)
{
    if (item == m_tabBarItem)
        return;
    delete m_tabBarItem;
    m_tabBarItem = item;
    if (item)
        item->setParent(this);
    // Only a direct TabBarController parent reloads its bar; a tab bar higher up is not told.
    if (TabBarController *tabs = qobject_cast<TabBarController *>(m_parentViewController.data()))
        tabs->reloadTabBar();
}

void ViewController::adoptChild(ViewController *child)
{
    child->setParent(this);
    child->m_parentViewController = this;
    // Any earlier destroyed-connection is dropped first, so adopting the same child twice still
    // calls childDestroyed only once.
    disconnect(child, &QObject::destroyed, this, nullptr);
    connect(child, &QObject::destroyed, this, [this](QObject *gone) { childDestroyed(gone); });
}

bool ViewController::isInWindowAppearance() const
{
    return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared;
}

void ViewController::beginAppearance(ViewController *controller, bool appearing, bool animated)
{
    // Nothing happens when the controller is already on the requested side (Appearing and Appeared
    // both count as in the window). This keeps each will-hook to one call even when several
    // containers ask.
    if (!controller || controller->isInWindowAppearance() == appearing)
        return;
    // A running container transition is settled under the old state before the new state is set.
    controller->finishTransitions();
    controller->m_appearance = appearing ? Appearance::Appearing : Appearance::Disappearing;
    controller->m_lastAnimated = animated;
    QPointer<ViewController> guard(controller);
    if (appearing)
        controller->viewWillAppear(animated);
    else
        controller->viewWillDisappear(animated);
    // The will-hook may destroy the controller; the guard then stops the recursion into its
    // children.
    if (!guard)
        return;
    // Parent before children: a container's will-hook runs before those of the child it shows.
    for (ViewController *child : controller->appearanceChildren())
        beginAppearance(child, appearing, animated);
}

void ViewController::endAppearance(ViewController *controller)
{
    if (!controller)
        return;
    QPointer<ViewController> guard(controller);
    const bool animated = controller->m_lastAnimated;
    if (controller->m_appearance == Appearance::Appearing) {
        controller->m_appearance = Appearance::Appeared;
        controller->viewDidAppear(animated);
    } else if (controller->m_appearance == Appearance::Disappearing) {
        controller->m_appearance = Appearance::Disappeared;
        controller->viewDidDisappear(animated);
    } else {
        // Only a controller that is mid-transition has a did-hook to run, so a second
        // endAppearance call does nothing.
        return;
    }
    if (!guard)
        return;
    for (ViewController *child : controller->appearanceChildren())
        endAppearance(child);
}

// Modal presentation. The presentation belongs to the outermost controller of this one's container chain
// (the host): that is the screen covered, and the one whose "presented" slot is checked and filled.

ViewController *ViewController::presentationHost()
{
    // For example, a screen inside a navigation controller that sits inside a tab bar controller
    // gets the tab bar controller as its host.
    ViewController *host = this;
    while (host->m_parentViewController)
        host = host->m_parentViewController;
    return host;
}

const ViewController *ViewController::presentationHost() const
{
    return const_cast<ViewController *>(this)->presentationHost();
}

ViewController *ViewController::topOfPresentationChain()
{
    ViewController *top = this;
    // Stops at a presenter whose dismissal is running. If A presents B and B presents C, then
    // while B dismisses C the top of A's chain is B.
    while (top->m_presented && !top->m_dismissing)
        top = top->m_presented;
    return top;
}

ViewController *ViewController::presentedViewController() const
{
    // Answered from the host, so every child of a container reports the container's presentation.
    return presentationHost()->m_presented;
}

ViewController *ViewController::presentingViewController() const
{
    return presentationHost()->m_presenting;
}

Window *ViewController::hostWindow()
{
    if (!m_view)
        return nullptr;
    auto *window = qobject_cast<Window *>(m_view->window());
    // Only the window's root or a presented controller counts as in the window. A nested child
    // gets nullptr even when its view is inside a Window.
    if (!window || (window->rootViewController() != this && !m_presenting))
        return nullptr;
    return window;
}

bool ViewController::presentViewController(ViewController *controller, bool animated, Completion completion)
{
    if (!controller)
        return false;
    ViewController *host = presentationHost();
    // Refuses the host itself, a controller already presented, one held by a container, and the
    // one already queued.
    if (controller == host || controller->m_presenting || controller->m_parentViewController ||
        controller == host->m_queuedPresentation.controller) {
        qWarning().noquote() << "Cannot present" << describe(controller) << ": it is already shown";
        return false;
    }
    // The presenter keeps what it was given, even when it refuses.
    if (!controller->parent())
        controller->setParent(host);
    // A host presents one screen at a time. While it is dismissing and nothing is queued, the
    // request is queued and reported as success; any further request is refused.
    if (host->m_presented) {
        if (host->m_dismissing && !host->m_queuedPresentation.controller) {
            host->m_queuedPresentation = {controller, animated, std::move(completion)};
            return true;
        }
        qWarning().noquote() << "Cannot present" << describe(controller) << "on" << describe(host)
                             << ": it is already presenting" << describe(host->m_presented);
        // The refused controller is deleted only when its parent is the host, which includes a
        // controller parented just above; one owned elsewhere is left to its owner.
        if (controller->parent() == host)
            controller->deleteLater();
        return false;
    }
    // Presenting needs the host to be the window root or itself presented, with a loaded view
    // inside a Window.
    if (!host->hostWindow()) {
        qWarning().noquote() << "Cannot present" << describe(controller) << "on" << describe(host)
                             << ": its view is not in the window";
        if (controller->parent() == host)
            controller->deleteLater();
        return false;
    }
    host->startPresentation(controller, animated, std::move(completion));
    return true;
}

void ViewController::startPresentation(ViewController *controller, bool animated, Completion completion)
{
    Window *window = hostWindow();
    controller->setParent(this);
    controller->m_presenting = this;
    m_presented = controller;
    // If the presented controller is destroyed without a dismissal, presentedDestroyed uncovers
    // this screen.
    connect(controller, &QObject::destroyed, this, [this] { presentedDestroyed(); });

    View *presentedView = controller->view();
    window->addScreenView(presentedView);
    const QRectF full = window->bounds();
    // Hooks run only when the host is on screen; a presenter that is off screen gets none.
    const bool onScreen = isInWindowAppearance();
    if (onScreen) {
        // The covered screen starts leaving before the presented one starts coming, in line with
        // the leave-then-come order.
        beginAppearance(this, false, animated);
        beginAppearance(controller, true, animated);
    }
    auto *transition = new ViewControllerTransition(this);
    m_presentationTransition = transition;
    // Slides up from one full height below. On a 375x667 window the view moves from y=667 to y=0.
    transition->addMove(presentedView, full.translated(0, full.height()), full);
    QPointer<ViewController> presented(controller);
    // presented is held as a QPointer, so if it is destroyed during the slide its endAppearance is
    // skipped and this view stays visible.
    transition->setCompletion([this, transition, presented, onScreen, completion = std::move(completion)] {
        transition->deleteLater();
        if (onScreen) {
            endAppearance(this);
            endAppearance(presented);
        }
        // The covered screen leaves the window until the dismissal.
        if (presented && m_view)
            m_view->hide();
        if (completion)
            completion();
    });
    transition->start(animated);
}

void ViewController::dismissViewController(bool animated, Completion completion)
{
    ViewController *host = presentationHost();
    // A host that presents dismisses what it presents. Otherwise, if the host is itself presented,
    // its presenter dismisses it.
    if (host->m_presented)
        host->startDismissal(animated, std::move(completion));
    else if (host->m_presenting)
        host->m_presenting->startDismissal(animated, std::move(completion));
    else
        qWarning().noquote() << "Cannot dismiss" << describe(this) << ": nothing is presented";
}

void ViewController::startDismissal(bool animated, Completion completion)
{
    if (m_dismissing) {
        qWarning().noquote() << "Cannot dismiss from" << describe(this) << ": a dismissal is running";
        return;
    }
    QList<QPointer<ViewController>> chain;
    // Collects every controller above this one. If A presents B and B presents C, A's chain is [B,
    // C], and the whole stack leaves at once.
    for (ViewController *c = m_presented; c; c = c->m_presented)
        chain.append(c);
    // Presentations still sliding in end first.
    if (m_presentationTransition)
        m_presentationTransition->finish();
    for (const auto &c : chain) {
        if (c && c->m_presentationTransition)
            c->m_presentationTransition->finish();
    }
    // A completion run by those finish calls may already have removed the presented controller.
    if (!m_presented)
        return;
    m_dismissing = true;

    // Appearance hooks run only if the top of the stack is on screen.
    const bool onScreen = m_presented->topOfPresentationChain()->isInWindowAppearance();
    if (m_view)
        m_view->show();
    if (onScreen) {
        for (const auto &c : chain)
            beginAppearance(c, false, animated);
        beginAppearance(this, true, animated);
    }
    auto *transition = new ViewControllerTransition(this);
    m_presentationTransition = transition;
    // Views slide down to one window height below; with no loaded view the rect is empty.
    const QRectF full = m_view ? QRectF(QPointF(0, 0), m_view->window()->size()) : QRectF();
    for (const auto &c : chain) {
        // Unloaded views are not loaded just so they can be animated.
        if (c && c->isViewLoaded())
            transition->addMove(c->view(), full, full.translated(0, full.height()));
    }
    transition->setCompletion([this, transition, chain, onScreen, completion = std::move(completion)] {
        transition->deleteLater();
        if (onScreen) {
            for (const auto &c : chain)
                endAppearance(c);
            endAppearance(this);
        }
        m_dismissing = false;
        // Only the directly presented controller is unlinked and deleted. Controllers above it
        // were parented to their presenters in startPresentation, so they are deleted along with
        // it.
        if (ViewController *presented = m_presented) {
            // Disconnects first so this planned destruction does not also run presentedDestroyed.
            disconnect(presented, &QObject::destroyed, this, nullptr);
            m_presented = nullptr;
            presented->m_presenting = nullptr;
            if (presented->isViewLoaded())
                presented->view()->hide();
            presented->deleteLater();
        }
        if (completion)
            completion();
        // A presentation queued during the dismissal starts only now, after the caller's
        // completion.
        runQueuedPresentation();
    });
    transition->start(animated);
}

void ViewController::presentedDestroyed()
{
    // What this controller presented was destroyed without a dismissal: uncover this screen.
    delete m_presentationTransition.data();
    m_dismissing = false;
    if (m_view)
        m_view->show();
    // Runs a full unanimated appearance pass for this screen, but only when its window is visible.
    if (Window *window = hostWindow(); window && window->isVisible()) {
        beginAppearance(this, true, false);
        endAppearance(this);
    }
    runQueuedPresentation();
}

void ViewController::runQueuedPresentation()
{
    // The slot is emptied before presenting, since presentViewController checks it and may queue
    // again. A queued controller destroyed meanwhile reads as null and is skipped.
    QueuedPresentation queued = std::move(m_queuedPresentation);
    m_queuedPresentation = {};
    if (queued.controller)
        presentViewController(queued.controller, queued.animated, std::move(queued.completion));
}

} // namespace velunto::ui
