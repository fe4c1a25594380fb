#pragma once

#include <QtGlobal>

namespace velunto::usercentre {

// Counts withdrawals whose outcome changed (or may have changed) the balance. A screen remembers the count
// with each balance request and each figure it shows: a figure older than the last withdrawal is dropped,
// and so is a reply to a request sent before it.
class BalanceGeneration
{
public:
    static quint64 current();
    // A withdrawal succeeded or its outcome is unknown.
    static void withdrawalSent();
};

} // namespace velunto::usercentre
