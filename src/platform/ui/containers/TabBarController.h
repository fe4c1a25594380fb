#pragma once

#include "platform/ui/containers/ViewController.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QList>

namespace velunto::ui {

class TabBar;
class TabBarControllerDelegate;

// Screens side by side behind a tab bar; the selected one fills the whole view and the bar lies over its
// bottom 49 points (hidden, it leaves the screen whole). A tap on a tab asks the delegate first; a switch
// runs the appearance hooks of both screens.
class TabBarController : public ViewController
{
    Q_OBJECT
public:
    explicit TabBarController(QObject *parent = nullptr);

    QList<ViewController *> viewControllers() const { return m_controllers; }
    // Takes ownership; controllers no longer held are destroyed. The selected one stays selected when
    // it is kept, else the same index (or the first) is.
    void setViewControllers(const QList<ViewController *> &controllers);

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    void setSelectedViewController(ViewController *controller);

    TabBar *tabBar();

    TabBarControllerDelegate *delegate() const;
    // The delegate is not owned; when it is a QObject it is dropped on its destruction.
    void setDelegate(TabBarControllerDelegate *delegate);

    // Rebuilds the bar's buttons from the controllers' items.
    void reloadTabBar();

protected:
    void loadView() override;
    QList<ViewController *> appearanceChildren() const override;
    void childDestroyed(QObject *child) override;

private:
    void tabTapped(int index);
    void showSelected(ViewController *previous);
    void layoutChildren();

    QList<ViewController *> m_controllers;
    int m_selectedIndex = -1;
    TabBar *m_tabBar = nullptr;
    WeakDelegate<TabBarControllerDelegate> m_delegate;
};

} // namespace velunto::ui
