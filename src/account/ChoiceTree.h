#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace velunto::account {

// The choice trees the account pickers walk: every item a map with its text under `titlekey` and, unless it
// is a leaf, its next level under `bodyKey`. Also the shipped area list ("area"), whose items name
// themselves under `state`, `city` or `area`, carry their code under `num` and keep their children under
// `cities` or `areas`.
class ChoiceTree
{
public:
    static const QString kTitleKey;
    static const QString kBodyKey;
    static const QStringList kAreaNameKeys;
    static const QStringList kAreaChildKeys;

    // The items of the level that the chosen rows `path` lead to; nothing when they end on a leaf or leave
    // the tree.
    static std::optional<QVariantList> levelAt(const QVariantList &tree, const QList<int> &path);
    // The first of `keys` that `item` holds, else an empty string.
    static QString firstHeld(const QVariantMap &item, const QStringList &keys);

    // The names along the rows `path` of the area list, and the code of the last named one.
    struct Area
    {
        QStringList names;
        std::optional<QString> code;
    };
    static Area areaAt(const QVariantList &areas, const QList<int> &path);
};

} // namespace velunto::account
