#include "TaskDetailBtmBtn.h"

#include <QPainter>

namespace velunto::tasks {

void TaskDetailBtmBtn::setPercent(double percent)
{
    m_percent = qBound(0.0, percent, 1.0);
    update();
}

void TaskDetailBtmBtn::setFillColor(const QColor &color)
{
    m_fillColor = color;
    update();
}

void TaskDetailBtmBtn::drawContent(QPainter &painter)
{
    ui::Button::drawContent(painter);
    if (!m_fillColor.isValid() || m_percent <= 0)
        return;
    // A straight stroke as thick as the button along its middle; the title (a subview) stays above it.
    painter.fillRect(QRectF(0, 0, width() * m_percent, height()), m_fillColor);
}

} // namespace velunto::tasks
