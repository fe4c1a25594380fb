#pragma once

#include <QUrl>

namespace velunto::tasks {

// A touch report of a step page: the page navigates to "myweb:touch:start:<x>:<y>",
// "myweb:touch:move:<x>:<y>", "myweb:touch:end" or "myweb:touch:cancel".
struct StepPageTouch
{
    enum class Kind {
        NotTouch, // not a "myweb:touch" address
        Start,
        Move,
        End,
        Cancel,
        Other, // a touch report of another kind, or a start without two finite coordinates
    };

    Kind kind = Kind::NotTouch;
    double x = 0;
    double y = 0;

    static StepPageTouch parse(const QUrl &url);
};

} // namespace velunto::tasks
