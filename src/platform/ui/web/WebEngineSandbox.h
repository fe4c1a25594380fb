#pragma once

#include <QByteArray>

namespace velunto::ui {

// The web engine runs its pages in a sandbox of its own, which cannot start for root: started as root with
// the sandbox on, the engine ends the whole process. So the app, started as root, turns that sandbox off
// itself before the engine loads (saying so once); for anyone else it stays on.
class WebEngineSandbox
{
public:
    // Whether the sandbox must be turned off here: the process runs as root and neither the environment
    // variable nor a "--no-sandbox" among the engine's flags has turned it off already.
    static bool mustTurnOff(bool runningAsRoot, bool disabledByVariable, const QByteArray &engineFlags);
    // Decides for this process and sets the engine's variable when the sandbox must go; answers whether
    // it did. Called before the engine's module loads.
    static bool applyBeforeLoading();
};

} // namespace velunto::ui
