#pragma once

namespace velunto::ui {
class View;
}

namespace velunto::kit {

class KQView
{
public:
    // Keeps the view's origin and sizes it to reach the furthest right and bottom edges of its direct
    // subviews (0 x 0 without subviews).
    static void autoAdaptSubViews(ui::View *view);
};

} // namespace velunto::kit
