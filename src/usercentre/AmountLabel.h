#pragma once

#include "platform/ui/views/Label.h"

namespace velunto::usercentre {

// A figure in bold 17 followed by its unit in 12, both in the label's colour, centred as the label aligns.
// text() is the two joined ("36.50元").
class AmountLabel : public ui::Label
{
    Q_OBJECT
public:
    explicit AmountLabel(const QRectF &frame, QWidget *parent = nullptr);

    void setAmount(const QString &figure, const QString &unit);
    void clearAmount() { setAmount(QString(), QString()); }
    QString figure() const { return m_figure; }

protected:
    void drawContent(QPainter &painter) override;

private:
    QString m_figure;
    QString m_unit;
};

} // namespace velunto::usercentre
