#pragma once

#include "platform/ui/views/View.h"

namespace velunto::ui {

class Window;

// The band across the top of the window where a phone shows its status bar. It takes no touches and is
// painted in the status-bar colour of the screen on top; clear when that screen names none.
class WindowStatusBand : public View
{
    Q_OBJECT
public:
    explicit WindowStatusBand(Window *window);

protected:
    void drawContent(QPainter &painter) override;

private:
    Window *m_window;
};

} // namespace velunto::ui
