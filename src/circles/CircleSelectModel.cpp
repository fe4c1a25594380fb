/*
 * Sets a circle bubble's position at construction and fills its circle data from a server record
 * later.
 */
#include "CircleSelectModel.h"

#include "CircleTopicItemModel.h"

namespace velunto::circles {

CircleSelectModel::CircleSelectModel(qreal side, qreal centerX, qreal centerY)
    : itemSize(side), center(centerX, centerY)
{
}

void CircleSelectModel::setCircleData(const QVariantMap &record)
{
    circleData = record;
    // An empty record still replaces circleData but leaves the id, title, logo and description as
    // they were.
    if (record.isEmpty())
        return;
    postKey = CircleTopicItemModel::textOf(record.value(QStringLiteral("id")));
    title = CircleTopicItemModel::textOf(record.value(QStringLiteral("title")));
    iconUrl = CircleTopicItemModel::textOf(record.value(QStringLiteral("logo")));
    desc = CircleTopicItemModel::textOf(record.value(QStringLiteral("desc")));
}

} // namespace velunto::circles
