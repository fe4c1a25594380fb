#pragma once

#include "kit/KQBaseViewContrller.h"

namespace velunto::circles {

// A titled screen that stands in until its content arrives.
class TheCircleHomeVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    explicit TheCircleHomeVc(QObject *parent = nullptr);

protected:
    void viewDidLoad() override;
};

} // namespace velunto::circles
