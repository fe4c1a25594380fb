#pragma once

#include "ReportFormVc.h"

namespace velunto::tasks {

// The report of a step that passed review, read only: the texts and pictures as handed in. Inputs take
// no touches, the picture section always shows (without an add picture), and nothing is sent.
class PassReportDetailVc : public ReportFormVc
{
    Q_OBJECT
public:
    using ReportFormVc::ReportFormVc;

protected:
    bool isEditable() const override { return false; }
};

} // namespace velunto::tasks
