/*
 * Draws the centre circle of the sign-in strip and places its labels. The two labels and the line
 * are made on first request by their getters, so the first layoutSubviews creates them. Each frame
 * is set from the view's current size, around its vertical middle. drawContent paints a coloured
 * disc, then a white face 3 points in. When the fraction is above zero, it adds a 3-point arc
 * starting at the top.
 */
#include "QianDaoMidView.h"

#include "kit/widgets/Palette.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velunto::usercentre {

namespace {

// Labels made here take no input, which leaves taps to the circle itself.
ui::Label *centredLabel(QWidget *parent, const QString &name)
{
    auto *label = new ui::Label(parent);
    label->setObjectName(name);
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(kit::palette::brand());
    label->setTextAlignment(Qt::AlignCenter);
    label->setUserInteractionEnabled(false);
    return label;
}

} // namespace

QianDaoMidView::QianDaoMidView(const QRectF &frame, QWidget *parent) : ui::Button(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    setClipsToBounds(true);
}

void QianDaoMidView::setCirclePersent(double persent)
{
    // A value out of range is clamped, so 1.4 draws a full ring and −0.2 draws none; update()
    // schedules the repaint.
    m_circlePersent = qBound(0.0, persent, 1.0);
    update();
}

ui::Label *QianDaoMidView::topLabel()
{
    if (!m_topLabel)
        m_topLabel = centredLabel(this, QStringLiteral("topLabel"));
    return m_topLabel;
}

ui::Label *QianDaoMidView::btmLabel()
{
    if (!m_btmLabel)
        m_btmLabel = centredLabel(this, QStringLiteral("btmLabel"));
    return m_btmLabel;
}

ui::View *QianDaoMidView::midLine()
{
    if (!m_midLine) {
        m_midLine = new ui::View(this);
        m_midLine->setBackgroundColor(kit::palette::brand());
        m_midLine->setUserInteractionEnabled(false);
        // Made in the first layout, which may come after the circle is shown.
        m_midLine->show();
    }
    return m_midLine;
}

void QianDaoMidView::layoutSubviews()
{
    ui::Button::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    topLabel()->setFrame(QRectF(0, h / 2 - 20, w, 15));
    // The line is half a point tall, inset 10 on each side, at the exact middle; the labels sit 20
    // above it and 7 below it.
    midLine()->setFrame(QRectF(10, h / 2, w - 20, 0.5));
    btmLabel()->setFrame(QRectF(0, h / 2 + 7, w, 15));
}

void QianDaoMidView::drawContent(QPainter &painter)
{
    const QRectF rect(0, 0, width(), height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::palette::signedDayFill());
    painter.drawEllipse(rect);
    painter.setBrush(Qt::white);
    painter.drawEllipse(rect.adjusted(3, 3, -3, -3));
    if (m_circlePersent <= 0)
        return;
    // The radius is half the 3-point pen width in from the edge, so the stroke covers the 3-point
    // pale rim: a 100-wide view gives radius 48.5, and the stroke runs from 47 to 50. The radius
    // uses only the width, so the view is taken to be square.
    const qreal radius = width() / 2 - 1.5;
    const QRectF ring(rect.center().x() - radius, rect.center().y() - radius, 2 * radius, 2 * radius);
    QPen pen(kit::palette::brand(), 3);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // From the top, clockwise on screen (Qt counts angles counter-clockwise, in 1/16 degree).
    painter.drawArc(ring, 90 * 16, -int(std::lround(m_circlePersent * 360 * 16)));
}

} // namespace velunto::usercentre
