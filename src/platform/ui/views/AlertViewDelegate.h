#pragma once

namespace velunto::ui {

class AlertView;

// Hears which button of an alert was tapped (the cancel button is index 0 when there is one).
class AlertViewDelegate
{
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) = 0;
};

} // namespace velunto::ui
