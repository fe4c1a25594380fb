#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::usercentre {

// The daily sign-in screen (its calendar arrives with the user centre).
class QianDaoVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit QianDaoVC(QObject *parent = nullptr);
};

} // namespace velunto::usercentre
