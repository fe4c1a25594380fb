#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velunto::ui {

class View;

// What an alert and an action sheet share about being on screen: shown once until taken away, and a tapped
// button that takes the overlay away before anyone hears of it, so that what the listeners do next (another
// alert, a new screen) happens without it. Kept inside the overlay it serves.
class OverlayShowing
{
public:
    bool isShown() const { return m_shown; }
    // Runs after the delegate with the tapped button's index.
    void setCallback(std::function<void(int buttonIndex)> callback) { m_callback = std::move(callback); }

    // Puts `overlay` over the window of `near` (OverlayPresentation); nothing when it shows already.
    void show(View *overlay, QWidget *near);
    // Takes `overlay` away without telling anyone; nothing when it is not shown.
    void dismiss(View *overlay);
    // Button `index` of the shown `overlay` was tapped: the overlay goes, `tellDelegate` runs, then the
    // callback, unless the delegate destroyed the overlay.
    void buttonTapped(View *overlay, int index, const std::function<void()> &tellDelegate);

private:
    std::function<void(int)> m_callback;
    bool m_shown = false;
};

} // namespace velunto::ui
