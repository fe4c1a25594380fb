/*
 * Manages a stack of child view controllers of which only the top one's view is shown, sliding
 * views sideways when the top changes. Push, each pop and setViewControllers all change the stack
 * and then call showTop, which runs one ViewControllerTransition, wraps it in appearance calls
 * while on screen, and deletes removed controllers when it completes. Each operation first
 * finishes any pending slide; push and pop refuse to start while a slide is under way,
 * setViewControllers does not. childDestroyed keeps the stack right when a child is deleted from
 * outside.
 */
#include "NavigationController.h"

#include "platform/ui/containers/ViewControllerContainerView.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/View.h"

#include <QDebug>

#include <algorithm>

namespace velunto::ui {

namespace {
// How far the screen underneath moves while another slides over it, as a share of the width.
constexpr qreal kUnderlapShare = 0.3;
} // namespace

// The root is adopted and becomes the bottom of the stack; a null root leaves the stack empty.
NavigationController::NavigationController(ViewController *rootViewController, QObject *parent)
    : ViewController(parent)
{
    if (rootViewController) {
        adoptChild(rootViewController);
        m_stack.append(rootViewController);
    }
}

void NavigationController::loadView()
{
    // The container calls layoutChildren whenever it lays out, which keeps the top view filling
    // it.
    setView(new ViewControllerContainerView(QRectF(QPointF(0, 0), Window::screenSize()),
                                            [this] { layoutChildren(); }));
    ViewController *top = topViewController();
    if (!top)
        return;
    View *topView = top->view();
    // Loading the top's view may push a screen over it (a screen that shows another at once): that one is
    // already shown, and the loaded one waits under it.
    if (top != topViewController())
        return;
    view()->addSubview(topView);
    topView->setFrame(view()->bounds());
}

void NavigationController::layoutChildren()
{
    // While a slide runs, the views' frames belong to the transition; setting them here would make
    // them jump.
    if (isTransitioning())
        return;
    if (ViewController *top = topViewController(); top && top->isViewLoaded())
        top->view()->setFrame(view()->bounds());
}

QList<ViewController *> NavigationController::appearanceChildren() const
{
    // Appearance calls go to the top controller alone; screens below it are hidden.
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

void NavigationController::finishTransitions()
{
    if (m_transition)
        m_transition->finish();
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    // Refuses null, a controller already on this stack, one with another parent and one being
    // presented; in these cases the controller is left untouched.
    if (!controller || m_stack.contains(controller) || controller->parentViewController() ||
        controller->presentingViewController()) {
        qWarning() << "Cannot push a controller that is already shown";
        return;
    }
    // A push refused during a slide still deletes the controller, so the caller must not use it
    // afterwards.
    if (refusesDuringTransition("push")) {
        controller->deleteLater();
        return;
    }
    // Finishing first lets a previous completion run, so oldTop and the stack are settled before
    // they are read.
    finishTransitions();
    ViewController *oldTop = topViewController();
    adoptChild(controller);
    m_stack.append(controller);
    showTop(oldTop, {}, animated, Direction::Forward);
}

ViewController *NavigationController::popViewControllerAnimated(bool animated)
{
    if (refusesDuringTransition("pop"))
        return nullptr;
    finishTransitions();
    // With [A, B, C], popAbove(1) pops [C] and answers C; with only the root, the index is -1 and
    // nothing is popped.
    const QList<ViewController *> popped = popAbove(int(m_stack.size()) - 2, animated);
    return popped.isEmpty() ? nullptr : popped.last();
}

QList<ViewController *> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (refusesDuringTransition("pop to the root"))
        return {};
    finishTransitions();
    return popAbove(0, animated);
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    if (refusesDuringTransition("pop"))
        return {};
    finishTransitions();
    // A controller not on the stack gives an empty list, and so does the top itself, since nothing
    // lies above it.
    const int index = int(m_stack.indexOf(controller));
    return index < 0 ? QList<ViewController *>() : popAbove(index, animated);
}

bool NavigationController::refusesDuringTransition(const char *operation) const
{
    if (!m_transition || !m_transition->isUnderWay())
        return false;
    qDebug() << "NavigationController: a" << operation << "while a slide is under way is refused";
    return true;
}

QList<ViewController *> NavigationController::popAbove(int index, bool animated)
{
    // Valid indexes run from 0 to size - 2, so at least one controller is always left and at least
    // one is popped.
    if (index < 0 || index >= m_stack.size() - 1)
        return {};
    ViewController *oldTop = topViewController();
    // With [A, B, C, D], popAbove(1) returns [C, D] oldest first and leaves [A, B].
    const QList<ViewController *> popped = m_stack.mid(index + 1);
    m_stack.resize(index + 1);
    showTop(oldTop, popped, animated, Direction::Back);
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    finishTransitions();
    QList<ViewController *> stack;
    for (ViewController *c : controllers) {
        // Null entries, duplicates and controllers owned by another parent are dropped; the first
        // occurrence keeps its place.
        const bool heldElsewhere = c && c->parentViewController() && c->parentViewController() != this;
        if (c && !stack.contains(c) && !heldElsewhere)
            stack.append(c);
    }
    ViewController *oldTop = topViewController();
    QList<ViewController *> removed;
    for (ViewController *c : std::as_const(m_stack)) {
        if (!stack.contains(c))
            removed.append(c);
    }
    for (ViewController *c : std::as_const(stack))
        adoptChild(c);
    // Returning to a controller that was already held slides back; [A, B, C] set to [A, B] goes
    // back, [A, D] goes forward.
    const bool newTopWasHeld = !stack.isEmpty() && m_stack.contains(stack.last());
    m_stack = stack;
    showTop(oldTop, removed, animated, newTopWasHeld ? Direction::Back : Direction::Forward);
}

void NavigationController::showTop(ViewController *oldTop, const QList<ViewController *> &removed,
                                   bool animated, Direction direction)
{
    ViewController *newTop = topViewController();
    // Guarded pointers let the cleanup skip a removed controller deleted before the slide ends.
    QList<QPointer<ViewController>> leaving;
    for (ViewController *c : removed)
        leaving.append(c);
    auto destroyLeaving = [leaving] {
        for (const auto &c : leaving) {
            if (c) {
                if (c->isViewLoaded())
                    c->view()->hide();
                c->deleteLater();
            }
        }
    };
    // Without a loaded view, or when the top did not change, there is nothing to slide and removed
    // controllers go at once.
    if (!isViewLoaded() || oldTop == newTop) {
        destroyLeaving();
        return;
    }
    const bool onScreen = isInWindowAppearance();
    // Only a slide on screen with a screen on each side is animated; otherwise the transition
    // still runs, unanimated.
    animated = animated && onScreen && oldTop && newTop;
    View *container = view();
    const QRectF bounds = container->bounds();
    const qreal width = bounds.width();

    auto *transition = new ViewControllerTransition(this);
    m_transition = transition;
    if (newTop) {
        // Asking for the view loads it if needed.
        View *newView = newTop->view();
        container->addSubview(newView);
        // Going back, the new view sits under the old one so the old one slides off over it.
        if (direction == Direction::Back && oldTop && oldTop->isViewLoaded())
            newView->stackUnder(oldTop->view());
        newView->show();
        // For a width of 400, forward the new view starts at x 400 and the old one moves to -120;
        // back, the new one starts at -120 and the old one leaves for 400.
        const QRectF from = direction == Direction::Forward ? bounds.translated(width, 0)
                                                            : bounds.translated(-width * kUnderlapShare, 0);
        transition->addMove(newView, from, bounds);
    }
    if (oldTop && oldTop->isViewLoaded()) {
        const QRectF to = direction == Direction::Forward ? bounds.translated(-width * kUnderlapShare, 0)
                                                          : bounds.translated(width, 0);
        transition->addMove(oldTop->view(), bounds, to);
    }
    if (onScreen) {
        beginAppearance(oldTop, false, animated);
        beginAppearance(newTop, true, animated);
    }
    // Guarded so the completion skips a top deleted before it runs.
    QPointer<ViewController> leavingTop(oldTop);
    QPointer<ViewController> comingTop(newTop);
    transition->setCompletion([this, transition, leavingTop, comingTop, onScreen, bounds, destroyLeaving] {
        transition->deleteLater();
        // A view that is no longer on top is hidden and its frame put back to the full bounds; if
        // it became the top again meanwhile it stays shown.
        if (leavingTop && leavingTop->isViewLoaded() && leavingTop != topViewController()) {
            leavingTop->view()->hide();
            leavingTop->view()->setFrame(bounds);
        }
        if (onScreen) {
            endAppearance(leavingTop);
            endAppearance(comingTop);
        }
        // Removed controllers are deleted only after the slide, so their views stay visible while
        // they move out.
        destroyLeaving();
    });
    transition->start(animated);
}

void NavigationController::childDestroyed(QObject *child)
{
    // The pointer is compared as a QObject, without casting the dying object down to a view
    // controller.
    const auto it = std::find_if(m_stack.begin(), m_stack.end(),
                                 [child](ViewController *c) { return static_cast<QObject *>(c) == child; });
    if (it == m_stack.end())
        return;
    const bool wasTop = it == m_stack.end() - 1;
    m_stack.erase(it);
    // A slide in progress may involve the destroyed screen, so it is finished before the stack is
    // shown again.
    finishTransitions();
    if (!wasTop || !isViewLoaded())
        return;
    // The screen on top went away on its own: the one below takes its place at once.
    if (ViewController *top = topViewController()) {
        // No slide here: the new top is placed and shown straight away, with appearance begun and
        // ended together.
        view()->addSubview(top->view());
        top->view()->setFrame(view()->bounds());
        top->view()->show();
        if (isInWindowAppearance()) {
            beginAppearance(top, true, false);
            endAppearance(top);
        }
    }
}

} // namespace velunto::ui
