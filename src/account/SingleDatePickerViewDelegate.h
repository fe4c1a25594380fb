#pragma once

#include <QDate>

namespace velunto::account {

class SingleDatePickerView;

// Hears the date confirmed on a bottom date picker.
class SingleDatePickerViewDelegate
{
public:
    virtual ~SingleDatePickerViewDelegate() = default;
    virtual void singleDatePickerViewSelectData(const QDate &date,
                                                SingleDatePickerView *doubleDatPickView) = 0;
};

} // namespace velunto::account
