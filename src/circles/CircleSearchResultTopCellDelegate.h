#pragma once

#include "CIrcleSearchResultTopItemModel.h"

namespace velunto::circles {

class CircleSearchResultTopCell;

// What the row of found circles tells the results screen.
class CircleSearchResultTopCellDelegate
{
public:
    virtual ~CircleSearchResultTopCellDelegate() = default;
    virtual void circleSearchResultTopCellClickModel(CircleSearchResultTopCell *cell,
                                                     const CIrcleSearchResultTopItemModel &model) = 0;
    // The fourth logo, "更多".
    virtual void circleSearchResultTopCellGetMoreCircle(CircleSearchResultTopCell *cell) = 0;
};

} // namespace velunto::circles
