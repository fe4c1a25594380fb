#pragma once

#include "ReportFormVc.h"

#include <QImage>
#include <QList>
#include <QPointer>

namespace velunto::ui {
class ViewController;
}

namespace velunto::tasks {

// "提交报告": the proof of a step. The user fills the texts the step asks for and adds pictures (at
// least `minCount` with the earlier ones, at most six); "确认提交" uploads the new pictures to the object
// store and then posts the report. Nothing is posted until every new picture is stored; a failed upload is
// shown and the next submission uploads only what is missing. From the tap until the reply the form takes
// no touches, and none after a success: the form closes a second later.
class PostReportNewVC : public ReportFormVc
{
    Q_OBJECT
public:
    using ReportFormVc::ReportFormVc;

    ui::Button *submitButton() const { return m_submitButton; }
    // The picker while it is presented.
    ui::ViewController *photoPicker() const { return m_photoPicker; }
    // Picked pictures still being prepared.
    int preparing() const { return m_preparing; }
    bool isSubmitting() const { return m_submitting; }

    void BtmBtnClick();
    // Prepares picked pictures (fitted into twice the screen, encoded, keyed) and appends them in order.
    void dealWithSourceImages(const QList<QImage> &pictures);

protected:
    void addBtmBtn() override;
    void imageBtnClick(int index) override;
    void rmBtnClick(int index) override;

private:
    void postReport(const QList<int> &uploadIds);
    // The texts of the step's inputs, by their keys.
    QVariantMap reportTexts() const;
    void setEditing(bool editing);
    int indexOfEntry(int id) const;

    QPointer<ui::Button> m_submitButton;
    QPointer<ui::ViewController> m_photoPicker;
    int m_preparing = 0;
    bool m_submitting = false;
    bool m_done = false;
};

} // namespace velunto::tasks
