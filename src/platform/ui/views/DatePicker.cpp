/*
 * Keeps a date between optional minimum and maximum dates and shows it as three wheels: year,
 * month and day, each showing two values above and below a middle band. Taps, drags and
 * mouse-wheel events all become turn calls. Each call moves one wheel, shortens the day to fit the
 * month and clamps the date into the range. It emits valueChanged only when the date actually
 * changes. setDate and the range setters clamp too but never emit. valueAt bounds each wheel, and
 * both turn and drawContent rely on it.
 */
#include "DatePicker.h"

#include "Font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace velunto::ui {

namespace {
const QColor kChosenText(48, 48, 48);
const QColor kOtherText(170, 170, 170);
// Values past the minimum or the maximum date, which the wheel turns back from.
const QColor kOutOfRange(220, 220, 220);
const QColor kBandLine(220, 220, 220);
// The share of the width each wheel takes: year, month, day.
constexpr qreal kYearShare = 0.4;
constexpr qreal kMonthShare = 0.3;
} // namespace

DatePicker::DatePicker(const QRectF &frame, QWidget *parent) : View(parent)
{
    setObjectName(QStringLiteral("datePicker"));
    setFrame(frame);
    // Its columns turn under a drag.
    setKeepsDrags(true);
}

void DatePicker::setDate(const QDate &date)
{
    m_date = clamped(date);
    update();
}

// Re-clamps only when a date is set, so an unset date stays unset, and the move sends no
// valueChanged. If the minimum is after the maximum, clamped applies the maximum last, so the
// maximum wins.
void DatePicker::setMinimumDate(const QDate &date)
{
    m_minimumDate = date;
    if (m_date.isValid())
        m_date = clamped(m_date);
    update();
}

void DatePicker::setMaximumDate(const QDate &date)
{
    m_maximumDate = date;
    if (m_date.isValid())
        m_date = clamped(m_date);
    update();
}

// Shortens the day to the new month before checking: 31 January with month 2 in 2023 is tested as
// 28 February.
bool DatePicker::reachable(Component component, int value) const
{
    int year = m_date.year();
    int month = m_date.month();
    int day = m_date.day();
    if (component == Component::Year)
        year = value;
    else if (component == Component::Month)
        month = value;
    else
        day = value;
    const QDate date(year, month, qMin(day, QDate(year, month, 1).daysInMonth()));
    return clamped(date) == date;
}

QDate DatePicker::clamped(const QDate &date) const
{
    QDate result = date;
    if (m_minimumDate.isValid() && result < m_minimumDate)
        result = m_minimumDate;
    if (m_maximumDate.isValid() && result > m_maximumDate)
        result = m_maximumDate;
    return result;
}

void DatePicker::turn(Component component, int steps)
{
    if (!m_date.isValid() || steps == 0)
        return;
    const std::optional<int> value = valueAt(component, steps);
    int year = m_date.year();
    int month = m_date.month();
    int day = m_date.day();
    const int limit = steps > 0 ? 1 : -1;
    // Past a wheel's end the wheel stops at its last value.
    std::optional<int> target = value;
    // Walks the step count back toward zero until a value exists. For example, month 11 turned by
    // 3 tries 14, then 13, and lands on 12.
    for (int step = steps; !target && step != 0; step -= limit)
        target = valueAt(component, step - limit);
    if (!target)
        return;
    switch (component) {
    case Component::Year:
        year = *target;
        break;
    case Component::Month:
        month = *target;
        break;
    case Component::Day:
        day = *target;
        break;
    }
    day = qMin(day, QDate(year, month, 1).daysInMonth());
    // Month and day wheels run their full span whatever the range, so the result is pulled back
    // here. With minimum 10 May 2020, turning 1 June 2020 three months up ends on 10 May.
    const QDate next = clamped(QDate(year, month, day));
    if (next == m_date)
        return;
    m_date = next;
    update();
    emit valueChanged(m_date);
}

std::optional<int> DatePicker::valueAt(Component component, int offset) const
{
    if (!m_date.isValid())
        return std::nullopt;
    int value = 0;
    int first = 1;
    int last = 1;
    switch (component) {
    case Component::Year:
        value = m_date.year();
        // Only the year wheel ends at the range; without a bound it runs from 1 to 9999.
        first = m_minimumDate.isValid() ? m_minimumDate.year() : 1;
        last = m_maximumDate.isValid() ? m_maximumDate.year() : 9999;
        break;
    case Component::Month:
        value = m_date.month();
        last = 12;
        break;
    case Component::Day:
        value = m_date.day();
        last = m_date.daysInMonth();
        break;
    }
    value += offset;
    if (value < first || value > last)
        return std::nullopt;
    return value;
}

QString DatePicker::textOf(Component component, int value) const
{
    switch (component) {
    case Component::Year:
        return QStringLiteral("%1年").arg(value);
    case Component::Month:
        return QStringLiteral("%1月").arg(value);
    case Component::Day:
        return QStringLiteral("%1日").arg(value);
    }
    return QString();
}

qreal DatePicker::rowHeight() const
{
    return height() / kVisibleRows;
}

QRectF DatePicker::columnRect(Component component) const
{
    const qreal w = width();
    switch (component) {
    case Component::Year:
        return QRectF(0, 0, w * kYearShare, height());
    case Component::Month:
        return QRectF(w * kYearShare, 0, w * kMonthShare, height());
    case Component::Day:
        return QRectF(w * (kYearShare + kMonthShare), 0, w * (1 - kYearShare - kMonthShare), height());
    }
    return QRectF();
}

QRectF DatePicker::rowRect(Component component, int offset) const
{
    const QRectF column = columnRect(component);
    const qreal row = rowHeight();
    // With height 200, rows are 40 high, the band starts at 80, offset -2 starts at 0 and offset 2
    // starts at 160.
    return QRectF(column.x(), (height() - row) / 2 + offset * row, column.width(), row);
}

DatePicker::Component DatePicker::componentAt(qreal x) const
{
    // With width 300 the breaks fall at 120 and 210; negative x counts as year and x past the
    // width as day.
    if (x < columnRect(Component::Month).x())
        return Component::Year;
    if (x < columnRect(Component::Day).x())
        return Component::Month;
    return Component::Day;
}

void DatePicker::drawContent(QPainter &painter)
{
    const qreal row = rowHeight();
    const qreal bandTop = (height() - row) / 2;
    painter.setPen(QPen(kBandLine, 1));
    painter.drawLine(QPointF(0, bandTop), QPointF(width(), bandTop));
    painter.drawLine(QPointF(0, bandTop + row), QPointF(width(), bandTop + row));
    const int reach = kVisibleRows / 2;
    for (Component component : {Component::Year, Component::Month, Component::Day}) {
        for (int offset = -reach; offset <= reach; ++offset) {
            const std::optional<int> value = valueAt(component, offset);
            if (!value)
                continue;
            const bool chosen = offset == 0;
            // The band value is drawn at size 20, the others at 17 one row away and 15 two rows
            // away.
            painter.setFont(Font::systemFont(chosen ? 20 : 19 - 2 * std::abs(offset)));
            painter.setPen(chosen ? kChosenText : reachable(component, *value) ? kOtherText : kOutOfRange);
            painter.drawText(rowRect(component, offset), Qt::AlignCenter, textOf(component, *value));
        }
    }
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = event->position();
    event->accept();
}

void DatePicker::mouseReleaseEvent(QMouseEvent *event)
{
    const qreal row = rowHeight();
    if (row <= 0)
        return;
    // The wheel comes from where the press began, not from where it ended.
    const Component component = componentAt(m_pressPoint.x());
    const qreal dragged = event->position().y() - m_pressPoint.y();
    // A drag moves the values with the finger; a tap brings the tapped value into the band.
    const int steps = std::abs(dragged) > row / 2
                          ? -int(std::lround(dragged / row))
                          : int(std::floor((event->position().y() - (height() - row) / 2) / row));
    // With rows of 40 and the band at 80, a drag down of 85 gives -2, which brings earlier values
    // down. A tap at y 130 gives 1 and a tap at y 10 gives -2; a tap inside the band gives 0,
    // which turn ignores.
    turn(component, steps);
    event->accept();
}

void DatePicker::wheelEvent(QWheelEvent *event)
{
    // One step per event whatever the delta's size; a positive delta turns up to earlier values.
    const int delta = event->angleDelta().y();
    if (delta != 0)
        turn(componentAt(event->position().x()), delta > 0 ? -1 : 1);
    event->accept();
}

} // namespace velunto::ui
