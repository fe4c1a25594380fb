#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::usercentre {

// The Mine tab (its content arrives with the user centre).
class MineNewVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit MineNewVc(QObject *parent = nullptr);
};

} // namespace velunto::usercentre
