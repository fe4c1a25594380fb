#pragma once

#include "CircleSelectModel.h"

#include <QList>
#include <QVariantList>

namespace velunto::circles {

// The circles the signed-in user joined, kept in user defaults under `circle` together with that user's
// `id`: circles joined by someone else count as none.
class JoinedCircles
{
public:
    // The stored circle records of the current user (dictionaries only); empty when none are stored or
    // they belong to another user.
    static QVariantList records();
    // The same as composer choices.
    static QList<CircleSelectModel> models();
    // Replaces the stored circles with `records`, for the current user.
    static void store(const QVariantList &records);
};

} // namespace velunto::circles
