#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::tasks {

// The message centre (its list arrives with the task marketplace).
class MsgCenterVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit MsgCenterVC(QObject *parent = nullptr);
};

} // namespace velunto::tasks
