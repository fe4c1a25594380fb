#pragma once

#include "CIrcleSearchResultTopItemModel.h"

namespace velunto::circles {

class CircleResultListCell;

// What a row of the circle list tells its screen.
class CircleResultListCellDelegate
{
public:
    virtual ~CircleResultListCellDelegate() = default;
    // "关注" of the row.
    virtual void guanZhuCellBtnClick(CircleResultListCell *cell,
                                     const CIrcleSearchResultTopItemModel &model) = 0;
};

} // namespace velunto::circles
