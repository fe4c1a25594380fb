#pragma once

#include "CircleSelectModel.h"

namespace velunto::circles {

class SelectCircleVc;

// Hears which circle was chosen.
class SelectCircleVcDelegate
{
public:
    virtual ~SelectCircleVcDelegate() = default;
    virtual void selectCircleVc(SelectCircleVc *vc, const CircleSelectModel &selectModel) = 0;
};

} // namespace velunto::circles
