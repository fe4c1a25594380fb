#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::circles {

// A titled screen that stands in until its content arrives.
class CircleSearchFirstVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit CircleSearchFirstVc(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

} // namespace velunto::circles
