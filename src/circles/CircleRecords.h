#pragma once

#include <QList>
#include <QVariant>

namespace velunto::circles {

// How the circle models read a list of records.
class CircleRecords
{
public:
    // One model per element of `value` that `Model::modelWithDictionary` reads (it returns an optional);
    // an empty list when `value` is not an array.
    template <typename Model> static QList<Model> listOf(const QVariant &value)
    {
        QList<Model> models;
        if (value.typeId() != QMetaType::QVariantList)
            return models;
        for (const QVariant &element : value.toList()) {
            if (auto model = Model::modelWithDictionary(element))
                models << *model;
        }
        return models;
    }
};

} // namespace velunto::circles
