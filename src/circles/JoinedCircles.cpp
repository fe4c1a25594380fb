/*
 * Keeps the joined circle records in user defaults, together with the id of the user who stored
 * them. records() hands them back only to that same user, and models() wraps them as composer
 * choices.
 */
#include "JoinedCircles.h"

#include "CircleTopicItemModel.h"

#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"

namespace velunto::circles {

namespace {

QString currentUserId()
{
    // The id is read with textOf, so it compares as text with the stored owner.
    return CircleTopicItemModel::textOf(foundation::UserDefaults::standard().objectForKey(kit::keys::kId));
}

} // namespace

QVariantList JoinedCircles::records()
{
    auto &defaults = foundation::UserDefaults::standard();
    const QString owner = CircleTopicItemModel::textOf(defaults.objectForKey(kit::keys::kCircleOwner));
    // An empty owner means none, even when the current id is empty too.
    if (owner.isEmpty() || owner != currentUserId())
        return {};
    const QVariant stored = defaults.objectForKey(kit::keys::kCircle);
    if (stored.typeId() != QMetaType::QVariantList)
        return {};
    QVariantList records;
    for (const QVariant &record : stored.toList()) {
        // Entries that are not maps are dropped.
        if (record.typeId() == QMetaType::QVariantMap)
            records << record;
    }
    return records;
}

QList<CircleSelectModel> JoinedCircles::models()
{
    QList<CircleSelectModel> models;
    for (const QVariant &record : records()) {
        CircleSelectModel model;
        model.setCircleData(record.toMap());
        models << model;
    }
    return models;
}

void JoinedCircles::store(const QVariantList &records)
{
    auto &defaults = foundation::UserDefaults::standard();
    defaults.setObject(kit::keys::kCircle, records);
    // The owner is the id in the defaults at the moment of storing.
    defaults.setObject(kit::keys::kCircleOwner, currentUserId());
}

} // namespace velunto::circles
