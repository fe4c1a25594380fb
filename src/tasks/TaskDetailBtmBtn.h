#pragma once

#include "platform/ui/views/Button.h"

namespace velunto::tasks {

// The start button of a task: under its title, a fill from the left edge across `percent` of its width
// shows how far the user has come.
class TaskDetailBtmBtn : public ui::Button
{
    Q_OBJECT
public:
    using ui::Button::Button;

    double percent() const { return m_percent; }
    // 0 to 1; redraws the button.
    void setPercent(double percent);
    // No fill is drawn without a valid colour.
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);

protected:
    void drawContent(QPainter &painter) override;

private:
    double m_percent = 0;
    QColor m_fillColor;
};

} // namespace velunto::tasks
