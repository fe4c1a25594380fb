#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace velunto::circles {

// A circle as the search finds it; a circle's home shows one.
class CIrcleSearchResultTopItemModel
{
public:
    QString title;
    // The object key of the circle's logo.
    QString iconUrl;
    QString _id;
    QString desc;

    // A record from a circle dictionary; none when the value is not a dictionary or has no id.
    static std::optional<CIrcleSearchResultTopItemModel> modelWithDictionary(const QVariant &value);
    // One record per usable element of `value`, in order; an empty list when it is not an array.
    static QList<CIrcleSearchResultTopItemModel> modelsWithArray(const QVariant &value);
};

} // namespace velunto::circles
