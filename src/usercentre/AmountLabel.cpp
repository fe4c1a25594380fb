/*
 * Draws an amount as two runs on one baseline. setAmount keeps the figure and unit apart and sets
 * their join as the label's text. drawContent paints the figure in bold 17 and the unit in regular
 * 12 right after it.
 */
#include "AmountLabel.h"

#include "platform/ui/views/Font.h"

#include <QFontMetricsF>
#include <QPainter>

namespace velunto::usercentre {

namespace {

QFont sized(qreal points, bool bold)
{
    return bold ? ui::Font::boldSystemFont(points) : ui::Font::systemFont(points);
}

} // namespace

AmountLabel::AmountLabel(const QRectF &frame, QWidget *parent) : ui::Label(frame, parent)
{
    setTextAlignment(Qt::AlignCenter);
}

void AmountLabel::setAmount(const QString &figure, const QString &unit)
{
    m_figure = figure;
    m_unit = figure.isEmpty() && unit.isEmpty() ? QString() : unit;
    setText(m_figure + m_unit);
}

void AmountLabel::drawContent(QPainter &painter)
{
    if (text().isEmpty())
        return;
    const QFont big = sized(17, true);
    const QFont small = sized(12, false);
    const QFontMetricsF bigMetrics(big);
    const QFontMetricsF smallMetrics(small);
    const qreal total = bigMetrics.horizontalAdvance(m_figure) + smallMetrics.horizontalAdvance(m_unit);
    // x starts at the left edge. With width 200 and a total of 80, centred text gives x = 60 and
    // right-aligned text gives x = 120.
    qreal x = 0;
    if (textAlignment() & Qt::AlignHCenter)
        x = (width() - total) / 2;
    else if (textAlignment() & Qt::AlignRight)
        x = width() - total;
    // Centres the bold font's span from ascent to descent vertically; the unit shares this
    // baseline.
    const qreal baseline = (height() + bigMetrics.ascent() - bigMetrics.descent()) / 2;
    painter.setPen(textColor());
    painter.setFont(big);
    painter.drawText(QPointF(x, baseline), m_figure);
    painter.setFont(small);
    painter.drawText(QPointF(x + bigMetrics.horizontalAdvance(m_figure), baseline), m_unit);
}

} // namespace velunto::usercentre
