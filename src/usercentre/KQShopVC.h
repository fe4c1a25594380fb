#pragma once

#include "kit/screens/KQBaseViewContrller.h"

namespace velunto::usercentre {

// "Velunto币商城": the coin mall, not open yet; a notice in the middle of the page says it is coming.
class KQShopVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit KQShopVC(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

} // namespace velunto::usercentre
