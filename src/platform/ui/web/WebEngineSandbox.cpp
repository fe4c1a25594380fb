/*
 * Turns off the web engine's own sandbox when the process runs as root, by setting the engine's
 * disable variable before its module loads. mustTurnOff decides from values passed in, and
 * applyBeforeLoading supplies them from the effective user id and the environment.
 */
#include "WebEngineSandbox.h"

#include <QList>
#include <QtGlobal>

#include <unistd.h>

namespace velunto::ui {

namespace {
const char kDisableVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
const char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
} // namespace

bool WebEngineSandbox::mustTurnOff(bool runningAsRoot, bool disabledByVariable, const QByteArray &engineFlags)
{
    if (!runningAsRoot || disabledByVariable)
        return false;
    // simplified() trims and collapses whitespace, so split(' ') yields whole flags: "  --a
    // --no-sandbox " gives "--a" and "--no-sandbox", and the answer is false.
    const QList<QByteArray> flags = engineFlags.simplified().split(' ');
    return !flags.contains(QByteArrayLiteral("--no-sandbox"));
}

bool WebEngineSandbox::applyBeforeLoading()
{
    if (!mustTurnOff(geteuid() == 0, qEnvironmentVariableIsSet(kDisableVariable), qgetenv(kFlagsVariable)))
        return false;
    qputenv(kDisableVariable, "1");
    qWarning("velunto: running as root, so the web engine's sandbox is turned off");
    return true;
}

} // namespace velunto::ui
