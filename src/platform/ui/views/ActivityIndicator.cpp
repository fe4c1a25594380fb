/*
 * Draws a spinner of twelve spokes, painted each frame with an alpha that fades with distance
 * behind the current step. A repeating Timer advances the step every kStepMs (1000 / 12 = 83 ms in
 * integer division) and repaints, so one turn takes about a second. Starting and stopping only
 * drive the timer, and visibility follows hidesWhenStopped. A style sets both the colour and the
 * square size.
 */
#include "ActivityIndicator.h"

#include "platform/foundation/Timer.h"

#include <QPainter>
#include <QtMath>

namespace velunto::ui {

namespace {
qreal sideOf(ActivityIndicator::Style style)
{
    return style == ActivityIndicator::Style::WhiteLarge ? 37 : 20;
}

QColor colorOf(ActivityIndicator::Style style)
{
    return style == ActivityIndicator::Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
}
} // namespace

ActivityIndicator::ActivityIndicator(Style style, QWidget *parent)
    : View(QRectF(0, 0, sideOf(style), sideOf(style)), parent), m_style(style), m_color(colorOf(style)),
      m_timer(new foundation::Timer(this))
{
    m_timer->setRepeating(true);
    m_timer->setInterval(kStepMs);
    m_timer->setCallback([this] {
        // The modulo wraps step 11 back to 0.
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    // The indicator starts stopped and hidesWhenStopped defaults to true, so it starts hidden.
    setViewHidden(true);
}

void ActivityIndicator::setStyle(Style style)
{
    m_style = style;
    m_color = colorOf(style);
    // Keeps the top-left corner and resizes. It also replaces any colour set earlier with
    // setColor.
    setFrame(QRectF(frame().topLeft(), QSizeF(sideOf(style), sideOf(style))));
    update();
}

void ActivityIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicator::startAnimating()
{
    if (!isAnimating())
        m_timer->start();
    setViewHidden(false);
}

void ActivityIndicator::stopAnimating()
{
    m_timer->stop();
    // With hidesWhenStopped false, the stopped wheel stays visible, frozen at its last step.
    if (m_hidesWhenStopped)
        setViewHidden(true);
}

bool ActivityIndicator::isAnimating() const
{
    return m_timer->isActive();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While animating, changing the flag changes nothing visible; it takes effect at the next
    // stop.
    if (!isAnimating())
        setViewHidden(hides);
}

void ActivityIndicator::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal thickness = side / 10;
    QPen pen(m_color, thickness, Qt::SolidLine, Qt::RoundCap);
    painter.translate(bounds().center());
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The brightest spoke is the current step; the ones behind it fade out.
        const int behind = (m_step - spoke + kSpokes) % kSpokes;
        QColor color = m_color;
        // The factor is 1 − 0.75 × behind / 11. The current spoke is fully opaque, 9 behind gives
        // about 0.39 and 11 behind gives 0.25, all scaled by the colour's own alpha.
        color.setAlphaF(m_color.alphaF() * (1.0 - 0.75 * behind / (kSpokes - 1)));
        pen.setColor(color);
        painter.setPen(pen);
        // Subtracting 90 degrees puts spoke 0 at the top. Qt's y axis points down, so higher
        // spokes go clockwise.
        const qreal angle = qDegreesToRadians(spoke * 360.0 / kSpokes - 90);
        const QPointF direction(qCos(angle), qSin(angle));
        // Each spoke runs from a quarter of the side to half of it, less half the thickness so the
        // round cap stays inside the bounds. A 20-point side gives 5 to 9 with thickness 2.
        painter.drawLine(direction * side * 0.25, direction * (side / 2 - thickness / 2));
    }
}

} // namespace velunto::ui
