/*
 * Splits a navigated address on ':' and sorts it into a touch kind. Only "start" and "move"
 * reports carry coordinates, read from the fourth and fifth parts.
 */
#include "StepPageTouch.h"

#include <QStringList>
#include <cmath>

namespace velunto::tasks {

StepPageTouch StepPageTouch::parse(const QUrl &url)
{
    StepPageTouch touch;
    // "myweb:touch:move:12.5:40" splits into five parts. parts.value() gives an empty string for a
    // missing part, so short addresses need no length checks below.
    const QStringList parts = url.toString(QUrl::FullyEncoded).split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.at(0) != QLatin1String("myweb") || parts.at(1) != QLatin1String("touch"))
        return touch;
    // Any address past the prefix check is at least Other, e.g. "myweb:touch:tap".
    touch.kind = Kind::Other;
    const QString what = parts.value(2);
    if (what == QLatin1String("start") || what == QLatin1String("move")) {
        // Coordinates are read as numbers; anything else makes the report one to ignore.
        bool xOk = false;
        bool yOk = false;
        touch.x = parts.value(3).toDouble(&xOk);
        touch.y = parts.value(4).toDouble(&yOk);
        const bool valid = xOk && yOk && std::isfinite(touch.x) && std::isfinite(touch.y);
        // A start is kept only with both coordinates. "myweb:touch:start:7" has no fifth part, so
        // yOk is false and it stays Other.
        if (what == QLatin1String("move"))
            touch.kind = Kind::Move;
        else if (valid)
            touch.kind = Kind::Start;
    } else if (what == QLatin1String("end")) {
        touch.kind = Kind::End;
    } else if (what == QLatin1String("cancel")) {
        touch.kind = Kind::Cancel;
    }
    return touch;
}

} // namespace velunto::tasks
