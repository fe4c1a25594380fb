#pragma once

#include "platform/ui/containers/ViewController.h"

#include <QList>
#include <QPointer>

namespace velunto::ui {

// A stack of screens of which the top one shows. Pushes slide the new screen in from the right and pops
// slide the top one out, over 0.35 s on the current Clock; controllers that leave the stack are destroyed
// once they have disappeared. The stack operations are virtual so that a subclass can act around them.
// It has no bar of its own: every screen draws its own.
//
// A push or a pop that comes while a slide is under way (a second tap on a row or on the back button) is
// refused, with a debug message: the stack changes once per slide. Calls made in the turn that started
// the slide (code that pops and then pushes) and setViewControllers finish the running slide first and
// go on.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController *rootViewController = nullptr, QObject *parent = nullptr);

    QList<ViewController *> viewControllers() const { return m_stack; }
    ViewController *topViewController() const { return m_stack.isEmpty() ? nullptr : m_stack.last(); }

    // Takes ownership of `controller` and shows it on top; a refused one is deleted later.
    virtual void pushViewController(ViewController *controller, bool animated);
    // Returns the popped controller (destroyed after its disappearance), or nullptr at the root.
    virtual ViewController *popViewControllerAnimated(bool animated);
    virtual QList<ViewController *> popToRootViewControllerAnimated(bool animated);
    virtual QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    // Replaces the stack (taking ownership); a new top slides in as if pushed, one already held as if popped
    // to.
    virtual void setViewControllers(const QList<ViewController *> &controllers, bool animated);

    bool isTransitioning() const { return !m_transition.isNull(); }

protected:
    void loadView() override;
    QList<ViewController *> appearanceChildren() const override;
    void finishTransitions() override;
    void childDestroyed(QObject *child) override;

private:
    enum class Direction { Forward, Back };
    // Shows the current top in place of `oldTop`; `removed` are destroyed at the end.
    void showTop(ViewController *oldTop, const QList<ViewController *> &removed, bool animated,
                 Direction direction);
    QList<ViewController *> popAbove(int index, bool animated);
    // True, with a debug message, while a slide is under way.
    bool refusesDuringTransition(const char *operation) const;
    void layoutChildren();

    QList<ViewController *> m_stack;
    QPointer<ViewControllerTransition> m_transition;
};

} // namespace velunto::ui
