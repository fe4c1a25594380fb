#include "KQTabBarViewController.h"

#include "KQNavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "tasks/FindVc.h"
#include "tasks/HomeNewVc.h"
#include "tasks/TaskInforVC.h"
#include "usercentre/MineNewVc.h"

namespace velunto::app {

KQTabBarViewController::KQTabBarViewController(QObject *parent) : ui::TabBarController(parent)
{
    initViewControllers();
}

void KQTabBarViewController::initViewControllers()
{
    const QList<QPair<QString, ui::ViewController *>> tabs{
        {QStringLiteral("首页"), new tasks::HomeNewVc},
        {QStringLiteral("发现"), new tasks::FindVc},
        {QStringLiteral("任务"), new tasks::TaskInforVC},
        {QStringLiteral("我的"), new usercentre::MineNewVc},
    };
    QList<ui::ViewController *> controllers;
    for (const auto &[title, root] : tabs) {
        auto *navigation = new KQNavigationController(root);
        navigation->tabBarItem()->setTitle(title);
        controllers.append(navigation);
    }
    setViewControllers(controllers);
    setSelectedIndex(0);
}

ui::View *KQTabBarViewController::taskRedView()
{
    if (!m_taskRedView) {
        const qreal screenWidth = ui::Window::screenSize().width();
        m_taskRedView = new ui::View(QRectF(0, 0, 10, 10));
        m_taskRedView->setObjectName(QStringLiteral("taskRedView"));
        m_taskRedView->setBackgroundColor(QColor(245, 73, 117));
        m_taskRedView->setCornerRadius(5);
        m_taskRedView->setClipsToBounds(true);
        m_taskRedView->setCenter(QPointF(screenWidth * 0.625 + 15, 10));
        tabBar()->addSubview(m_taskRedView);
    }
    return m_taskRedView;
}

} // namespace velunto::app
