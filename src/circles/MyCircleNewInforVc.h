#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::circles {

// A titled screen that stands in until its content arrives.
class MyCircleNewInforVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit MyCircleNewInforVc(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

} // namespace velunto::circles
