#pragma once

#include <QList>

namespace velunto::account {

class SelectInforVC;

// Hears how a choice-list picker ended: with the chosen row of each level (top level first), or, from the
// back button on the first level, without a choice.
class SelectInforVCDelegate
{
public:
    virtual ~SelectInforVCDelegate() = default;
    virtual void selectInforVCHadSelectNums(const QList<int> &selectNums, SelectInforVC *bottomView) = 0;
    virtual void selectInforVCHadCancel(SelectInforVC *bottomView) { Q_UNUSED(bottomView); }
};

} // namespace velunto::account
