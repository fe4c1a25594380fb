#pragma once

#include "platform/ui/TabBarController.h"

namespace velunto::ui {
class View;
}

namespace velunto::app {

// The four-tab frame of the app: "首页", "发现", "任务", "我的", with the red dot over "任务".
class KQTabBarViewController : public ui::TabBarController
{
    Q_OBJECT
public:
    explicit KQTabBarViewController(QObject *parent = nullptr);

    // Builds the four tabs anew and selects the first.
    void initViewControllers();
    // The red dot over the task tab, made on first use.
    ui::View *taskRedView();

private:
    ui::View *m_taskRedView = nullptr;
};

} // namespace velunto::app
