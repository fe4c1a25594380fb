#pragma once

#include "View.h"

#include <QDate>
#include <optional>

namespace velunto::ui {

// A date picker in date mode: three wheels (year, month, day) with the chosen date in the middle band.
// A tap on a value above or below the band, a drag or the mouse wheel turns a wheel; the date always stays
// within the minimum and maximum dates. Every change made by the user sends valueChanged.
class DatePicker : public View
{
    Q_OBJECT
public:
    static constexpr int kVisibleRows = 5;

    explicit DatePicker(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    // Sets the date, held within the range.
    void setDate(const QDate &date);
    QDate minimumDate() const { return m_minimumDate; }
    void setMinimumDate(const QDate &date);
    QDate maximumDate() const { return m_maximumDate; }
    void setMaximumDate(const QDate &date);

    enum class Component { Year, Month, Day };
    // Turns one wheel by `steps` values (negative: up), as the user does.
    void turn(Component component, int steps);
    // Where a wheel's value `offset` rows from the middle band is drawn, in the picker's coordinates.
    QRectF rowRect(Component component, int offset) const;

signals:
    void valueChanged(const QDate &date);

protected:
    void drawContent(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    qreal rowHeight() const;
    QRectF columnRect(Component component) const;
    Component componentAt(qreal x) const;
    // The wheel's value `offset` rows from the chosen one, or nothing past its ends.
    std::optional<int> valueAt(Component component, int offset) const;
    QString textOf(Component component, int value) const;
    QDate clamped(const QDate &date) const;
    // Whether setting one wheel to `value` gives a date within the range.
    bool reachable(Component component, int value) const;

    QDate m_date;
    QDate m_minimumDate;
    QDate m_maximumDate;
    QPointF m_pressPoint;
};

} // namespace velunto::ui
