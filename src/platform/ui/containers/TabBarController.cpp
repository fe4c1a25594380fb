/*
 * Holds child controllers and the index of the shown one, inside a container whose layout callback
 * puts the tab bar along the bottom and the selected view over the full bounds. Each selection
 * change ends in showSelected, which puts the selected view under the bar, hides the previous one
 * and, while on screen, wraps the swap in appearance calls. Before the view loads, only the list
 * and the index change.
 */
#include "TabBarController.h"

#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/containers/TabBarControllerDelegate.h"
#include "platform/ui/containers/ViewControllerContainerView.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/View.h"

#include <algorithm>

namespace velunto::ui {

TabBarController::TabBarController(QObject *parent) : ViewController(parent) {}

void TabBarController::loadView()
{
    auto *container = new ViewControllerContainerView(QRectF(QPointF(0, 0), Window::screenSize()),
                                                      [this] { layoutChildren(); });
    setView(container);
    m_tabBar = new TabBar(container);
    connect(m_tabBar, &TabBar::itemTapped, this, &TabBarController::tabTapped);
    layoutChildren();
    reloadTabBar();
    showSelected(nullptr);
}

void TabBarController::layoutChildren()
{
    const QRectF bounds = view()->bounds();
    m_tabBar->setFrame(QRectF(0, bounds.height() - TabBar::kHeight, bounds.width(), TabBar::kHeight));
    if (ViewController *selected = selectedViewController(); selected && selected->isViewLoaded())
        selected->view()->setFrame(bounds);
}

TabBar *TabBarController::tabBar()
{
    // view() is called only to load the view, which is what creates the bar.
    view();
    return m_tabBar;
}

TabBarControllerDelegate *TabBarController::delegate() const
{
    return m_delegate.get();
}

void TabBarController::setDelegate(TabBarControllerDelegate *delegate)
{
    m_delegate = delegate;
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers)
{
    ViewController *previous = selectedViewController();
    QList<ViewController *> fresh;
    // Nulls, repeats and controllers whose parent is another controller are dropped: [A, A, null,
    // B] with B held elsewhere keeps [A]. For example, old [A, B, C] with C selected and new [D,
    // E] selects D, because index 2 is out of range.
    for (ViewController *c : controllers) {
        const bool heldElsewhere = c && c->parentViewController() && c->parentViewController() != this;
        if (c && !fresh.contains(c) && !heldElsewhere)
            fresh.append(c);
    }
    QList<ViewController *> removed;
    for (ViewController *c : std::as_const(m_controllers)) {
        if (!fresh.contains(c))
            removed.append(c);
    }
    for (ViewController *c : std::as_const(fresh))
        adoptChild(c);
    m_controllers = fresh;
    if (fresh.contains(previous))
        m_selectedIndex = int(fresh.indexOf(previous));
    else if (fresh.isEmpty())
        m_selectedIndex = -1;
    else if (m_selectedIndex < 0 || m_selectedIndex >= fresh.size())
        m_selectedIndex = 0;
    reloadTabBar();
    showSelected(previous);
    // Removed controllers are hidden and deleted only after showSelected, so a removed previous
    // one still exists for its disappearance calls.
    for (ViewController *c : std::as_const(removed)) {
        if (c->isViewLoaded())
            c->view()->hide();
        c->deleteLater();
    }
}

ViewController *TabBarController::selectedViewController() const
{
    return m_selectedIndex >= 0 && m_selectedIndex < m_controllers.size() ? m_controllers[m_selectedIndex]
                                                                          : nullptr;
}

void TabBarController::setSelectedIndex(int index)
{
    // Out-of-range and current indexes are ignored; setSelectedViewController relies on this for a
    // controller not in the list, whose indexOf is -1.
    if (index < 0 || index >= m_controllers.size() || index == m_selectedIndex)
        return;
    ViewController *previous = selectedViewController();
    m_selectedIndex = index;
    showSelected(previous);
}

void TabBarController::setSelectedViewController(ViewController *controller)
{
    setSelectedIndex(int(m_controllers.indexOf(controller)));
}

void TabBarController::reloadTabBar()
{
    if (!m_tabBar)
        return;
    QList<TabBarItem *> items;
    for (ViewController *c : std::as_const(m_controllers))
        items.append(c->tabBarItem());
    m_tabBar->setItems(items);
    // setItems keeps the bar's old index, so the controller's own is applied after it.
    m_tabBar->setSelectedIndex(m_selectedIndex);
}

QList<ViewController *> TabBarController::appearanceChildren() const
{
    if (ViewController *selected = selectedViewController())
        return {selected};
    return {};
}

void TabBarController::showSelected(ViewController *previous)
{
    if (!isViewLoaded())
        return;
    m_tabBar->setSelectedIndex(m_selectedIndex);
    ViewController *selected = selectedViewController();
    if (selected) {
        View *selectedView = selected->view();
        view()->insertSubviewBelow(selectedView, m_tabBar);
        selectedView->setFrame(view()->bounds());
        selectedView->show();
    }
    if (previous == selected)
        return;
    const bool onScreen = isInWindowAppearance();
    // Both begins come before the old view is hidden and both ends after it, so each side's hooks
    // bracket the switch; off screen, none are called.
    if (onScreen) {
        beginAppearance(previous, false, false);
        beginAppearance(selected, true, false);
    }
    if (previous && previous->isViewLoaded())
        previous->view()->hide();
    if (onScreen) {
        endAppearance(previous);
        endAppearance(selected);
    }
}

void TabBarController::tabTapped(int index)
{
    if (index < 0 || index >= m_controllers.size())
        return;
    // The delegate may remove or destroy the target or this controller, so both guards are checked
    // again after asking it.
    QPointer<ViewController> target = m_controllers[index];
    QPointer<TabBarController> self(this);
    if (TabBarControllerDelegate *d = delegate(); d && !d->shouldSelectViewController(this, target))
        return;
    if (!self || !target || !m_controllers.contains(target.data()))
        return;
    if (target == selectedViewController()) {
        // Tapping the tab already shown takes its stack back to the root.
        if (auto *navigation = qobject_cast<NavigationController *>(target.data()))
            navigation->popToRootViewControllerAnimated(true);
    } else {
        setSelectedViewController(target);
    }
    // The delegate also hears of a tap on the tab already shown.
    if (TabBarControllerDelegate *d = delegate(); self && target && d)
        d->didSelectViewController(this, target);
}

void TabBarController::childDestroyed(QObject *child)
{
    const auto it = std::find_if(m_controllers.begin(), m_controllers.end(),
                                 [child](ViewController *c) { return static_cast<QObject *>(c) == child; });
    if (it == m_controllers.end())
        return;
    // With [A, B, C] and B selected, losing A moves the index to 0 so B stays selected, and losing
    // B keeps index 1, so C is shown. With C selected, losing C drops the index to 1.
    const int index = int(it - m_controllers.begin());
    m_controllers.erase(it);
    const bool wasSelected = index == m_selectedIndex;
    if (index < m_selectedIndex || (wasSelected && m_selectedIndex >= m_controllers.size()))
        --m_selectedIndex;
    reloadTabBar();
    // previous is passed as null, since the destroyed controller can't take part in appearance
    // calls.
    if (wasSelected)
        showSelected(nullptr);
}

} // namespace velunto::ui
