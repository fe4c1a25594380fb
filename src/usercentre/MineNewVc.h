#pragma once

#include "app/KQBaseViewContrller.h"

namespace velunto::usercentre {

// The Mine tab (its content arrives with the user centre).
class MineNewVc : public app::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit MineNewVc(QObject *parent = nullptr);
};

} // namespace velunto::usercentre
