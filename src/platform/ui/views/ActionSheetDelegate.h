#pragma once

namespace velunto::ui {

class ActionSheet;

// Hears which button of an action sheet was tapped (destructive first, then the others, cancel last).
class ActionSheetDelegate
{
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex) = 0;
};

} // namespace velunto::ui
