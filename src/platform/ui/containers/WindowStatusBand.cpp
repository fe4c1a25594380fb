/*
 * Fills the band with the colour its window reports for the screen on top, leaves it unpainted
 * when that colour is invalid, and takes no touches.
 */
#include "WindowStatusBand.h"

#include "platform/ui/containers/Window.h"

#include <QPainter>

namespace velunto::ui {

WindowStatusBand::WindowStatusBand(Window *window) : View(window), m_window(window)
{
    setObjectName(QStringLiteral("statusBand"));
    setUserInteractionEnabled(false);
}

void WindowStatusBand::drawContent(QPainter &painter)
{
    const QColor color = m_window->statusBandColor();
    if (color.isValid())
        painter.fillRect(QRectF(rect()), color);
}

} // namespace velunto::ui
