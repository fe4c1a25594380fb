/*
 * Resolves paths of chosen rows in two tree shapes. levelAt walks the titlekey/bodyKey trees used
 * by the pickers. areaAt walks the area list, whose name and child keys differ from level to level
 * and are found with firstHeld.
 */
#include "ChoiceTree.h"

#include "platform/foundation/Json.h"

namespace velunto::account {

const QString ChoiceTree::kTitleKey = QStringLiteral("titlekey");
const QString ChoiceTree::kBodyKey = QStringLiteral("bodyKey");
const QStringList ChoiceTree::kAreaNameKeys{QStringLiteral("state"), QStringLiteral("city"),
                                            QStringLiteral("area")};
const QStringList ChoiceTree::kAreaChildKeys{QStringLiteral("cities"), QStringLiteral("areas")};

// Example: for the tree [{titlekey:A, bodyKey:[{titlekey:B}]}], the path [0] yields [{B}], and
// [0,0] yields nullopt because B has no bodyKey.
std::optional<QVariantList> ChoiceTree::levelAt(const QVariantList &tree, const QList<int> &path)
{
    QVariantList items = tree;
    for (int index : path) {
        if (index < 0 || index >= items.size())
            return std::nullopt;
        const QVariantList next = foundation::listValue(foundation::mapValue(items[index]).value(kBodyKey));
        // A missing or empty bodyKey marks a leaf, so a path ending there gives nothing.
        if (next.isEmpty())
            return std::nullopt;
        items = next;
    }
    return items;
}

QString ChoiceTree::firstHeld(const QVariantMap &item, const QStringList &keys)
{
    // Keys are tried in list order, and the first one held wins.
    for (const QString &key : keys) {
        if (item.contains(key))
            return key;
    }
    return QString();
}

ChoiceTree::Area ChoiceTree::areaAt(const QVariantList &areas, const QList<int> &path)
{
    Area area;
    QVariantList items = areas;
    for (int index : path) {
        // Stops at a bad index but keeps the names gathered so far.
        if (index < 0 || index >= items.size())
            break;
        const QVariantMap item = foundation::mapValue(items[index]);
        const QString nameKey = firstHeld(item, kAreaNameKeys);
        if (!nameKey.isEmpty()) {
            area.names.append(foundation::stringValue(item, nameKey));
            // Each named item overwrites the code, so the code left at the end belongs to the last
            // named item.
            area.code = foundation::stringValue(item, QStringLiteral("num"));
        }
        items = foundation::listValue(item, firstHeld(item, kAreaChildKeys));
    }
    return area;
}

} // namespace velunto::account
