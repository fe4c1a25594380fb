#pragma once

class QWidget;

namespace velunto::ui {

class View;

// Where alerts and sheets go: over everything in the window (that of `near`, else the key window), sized
// to it; with no window at all, a top-level view of the screen's size, so that nothing is lost.
class OverlayPresentation
{
public:
    static void present(View *overlay, QWidget *near = nullptr);
};

} // namespace velunto::ui
