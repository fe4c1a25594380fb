#pragma once

#include <QList>

namespace velunto::account {

class BottomSelectView;

// Hears how a bottom choice sheet ended: with the chosen row of each level (top level first), or, from the
// back button on the first level, without a choice.
class BottomSelectViewDelegate
{
public:
    virtual ~BottomSelectViewDelegate() = default;
    virtual void bottomSelectViewHadSelectNums(const QList<int> &selectNums,
                                               BottomSelectView *bottomView) = 0;
    virtual void bottomSelectViewHadCancel(BottomSelectView *bottomView) { Q_UNUSED(bottomView); }
};

} // namespace velunto::account
