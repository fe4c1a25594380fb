#pragma once

namespace velunto::ui {
class Button;
}

namespace velunto::circles {

class CircleTopicCell;

// What a topic row tells the list that shows it.
class CircleTopicCellDelegate
{
public:
    virtual ~CircleTopicCellDelegate() = default;
    // A picture of the row was tapped (index from 0).
    virtual void circleTopicCellClickImageWithNum(CircleTopicCell *cell, int num) = 0;
    virtual void circleTopicCellSupportBtnClick(CircleTopicCell *cell, ui::Button *supportBtn) = 0;
    virtual void circleTopicCellCommendBtnClick(CircleTopicCell *cell, ui::Button *commentBtn) = 0;
};

} // namespace velunto::circles
