#pragma once

#include "platform/ui/NavigationController.h"

namespace velunto::app {

// The navigation controller every screen lives in.
class KQNavigationController : public ui::NavigationController
{
    Q_OBJECT
public:
    explicit KQNavigationController(ui::ViewController *rootViewController = nullptr, QObject *parent = nullptr);
};

} // namespace velunto::app
