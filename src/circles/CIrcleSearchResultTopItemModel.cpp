/*
 * Reads one circle search result out of a decoded JSON value. A value that is not a dictionary, or
 * that has no id, gives no record. modelsWithArray hands each array element to modelWithDictionary
 * through CircleRecords::listOf, which drops the elements that give none.
 */
#include "CIrcleSearchResultTopItemModel.h"

#include "CircleRecords.h"
#include "CircleTopicItemModel.h"

namespace velunto::circles {

std::optional<CIrcleSearchResultTopItemModel>
CIrcleSearchResultTopItemModel::modelWithDictionary(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap dict = value.toMap();
    CIrcleSearchResultTopItemModel model;
    model._id = CircleTopicItemModel::textOf(dict.value(QStringLiteral("id")));
    // An id that is missing or empty rejects the whole record, so every model that comes out has a
    // non-empty _id for the follow request.
    if (model._id.isEmpty())
        return std::nullopt;
    model.title = CircleTopicItemModel::textOf(dict.value(QStringLiteral("title")));
    // The server's "logo" field fills iconUrl; the cell turns it into an address with
    // ImageAddress::url.
    model.iconUrl = CircleTopicItemModel::textOf(dict.value(QStringLiteral("logo")));
    model.desc = CircleTopicItemModel::textOf(dict.value(QStringLiteral("desc")));
    return model;
}

QList<CIrcleSearchResultTopItemModel> CIrcleSearchResultTopItemModel::modelsWithArray(const QVariant &value)
{
    return CircleRecords::listOf<CIrcleSearchResultTopItemModel>(value);
}

} // namespace velunto::circles
