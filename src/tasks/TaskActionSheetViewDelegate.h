#pragma once

namespace velunto::tasks {

class TaskActionSheetView;

// Hears the step chosen in a step sheet and the sheet's closing.
class TaskActionSheetViewDelegate
{
public:
    virtual ~TaskActionSheetViewDelegate() = default;
    // The user chose row `selectNum` (0-based) and the sheet allowed it; the sheet stays open.
    virtual void taskActionSheetView(TaskActionSheetView *sheet, int selectNum) = 0;
    // The sheet starts to close.
    virtual void taskActionSheetViewDismiss(TaskActionSheetView *sheet) { (void)sheet; }
};

} // namespace velunto::tasks
