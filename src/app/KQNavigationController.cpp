/*
 * Constructs the app's navigation controller and hands the root screen and parent to the platform
 * base.
 */
#include "KQNavigationController.h"

namespace velunto::app {

KQNavigationController::KQNavigationController(ui::ViewController *rootViewController, QObject *parent)
    : ui::NavigationController(rootViewController, parent)
{
}

} // namespace velunto::app
