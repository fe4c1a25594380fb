#pragma once

#include <QPointF>
#include <QString>
#include <QVariantMap>

namespace velunto::circles {

// A circle as the joining screen places it (a bubble: its side and centre in the 375-point design width)
// and as the composer offers it.
class CircleSelectModel
{
public:
    CircleSelectModel() = default;
    CircleSelectModel(qreal itemSize, qreal centerX, qreal centerY);

    qreal itemSize = 0;
    QPointF center;
    bool isSelect = false;
    QVariantMap circleData;
    QString postKey;
    QString title;
    QString iconUrl;
    QString desc;

    // Keeps the circle record and reads its id, title, logo and description.
    void setCircleData(const QVariantMap &record);
};

} // namespace velunto::circles
