#pragma once

#include "BottomSheet.h"
#include "SingleDatePickerViewDelegate.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/WeakDelegate.h"

#include <QDate>
#include <QPointer>

namespace velunto::ui {
class DatePicker;
class Label;
class View;
} // namespace velunto::ui

namespace velunto::account {

// A date chosen on a sheet at the bottom of the window: a bar with a back button, the title "选择日期" and
// "确认", over a date picker that reaches from 80 years (of 365 days) ago to today and starts at today.
// "确认" reports the date and closes the sheet; the back button and a tap on the dimmed window around it
// close it without a word.
class SingleDatePickerView : public ui::Button
{
    Q_OBJECT
public:
    static constexpr qreal kBarHeight = 40;
    static constexpr qreal kPickerHeight = 216;
    static constexpr int kSlideMs = BottomSheet::kSlideMs;
    static constexpr int kDaysBack = 80 * 365;

    explicit SingleDatePickerView(QWidget *parent = nullptr);
    ~SingleDatePickerView() override;

    SingleDatePickerViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(SingleDatePickerViewDelegate *delegate) { m_delegate = delegate; }

    ui::View *bodyView() const { return m_bodyView; }
    ui::DatePicker *datePicker() const { return m_datePicker; }
    ui::Button *backBtn() const { return m_backBtn; }
    ui::Button *sureBtn() const { return m_sureBtn; }
    bool isSliding() const;

    // Adds the sheet to the key window and slides the panel up from the bottom edge.
    void show();
    // Slides the panel down and takes the sheet away.
    void disMiss();
    // "确认": reports the chosen date, then closes.
    void sureBtnClick();

private:
    void slide(const QRectF &from, const QRectF &to, std::function<void()> completion = {});

    ui::View *m_bodyView;
    ui::Label *m_titleLabel;
    ui::Button *m_backBtn;
    ui::Button *m_sureBtn;
    ui::DatePicker *m_datePicker;
    ui::WeakDelegate<SingleDatePickerViewDelegate> m_delegate;
    QPointer<ui::ViewControllerTransition> m_slide;
    bool m_shown = false;
};

} // namespace velunto::account
