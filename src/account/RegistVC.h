#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::account {

// The registration screen (its form and SMS code arrive with the account screens).
class RegistVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit RegistVC(QObject *parent = nullptr);
};

} // namespace velunto::account
