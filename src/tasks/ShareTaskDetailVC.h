#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::tasks {

// Sharing a task's step (its page and share sheet arrive with the proof and sharing screens).
class ShareTaskDetailVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    using kit::KQBaseViewContrller::KQBaseViewContrller;

    QString urlString;
    QString stepId;
    QString taskTitle;
    QString taskDesc;
    QString shareImageUrl;
    // Whether a finished share is reported (the step is not handed in yet).
    bool netWOrk = false;

protected:
    void viewDidLoad() override;
};

} // namespace velunto::tasks
