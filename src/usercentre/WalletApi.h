#pragma once

#include "BalanceRecord.h"
#include "UserCentreResult.h"

#include <QStringList>
#include <QVariantList>
#include <functional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
}

namespace velunto::usercentre {

// The wallet's requests: the balance, a withdrawal, the withdrawal records and the payout account.
class WalletApi
{
public:
    // "/User/GetUserBonus?": the balance record.
    static void getUserBonus(kit::DownLoadTools &tool, QObject &context,
                             std::function<void(const UserCentreResult<BalanceRecord> &)> done);
    // "/User/UserWithdraw?": withdraws the whole balance; the value is the `result` text of the first record.
    static void userWithdraw(kit::DownLoadTools &tool, QObject &context,
                             std::function<void(const UserCentreResult<QString> &)> done);
    // "/User/WithdrawRecordList?": page `pageNumber` (from 1) of the withdrawal records.
    static void withdrawRecordList(kit::DownLoadTools &tool, int pageNumber, QObject &context,
                                   std::function<void(const UserCentreResult<QVariantList> &)> done);
    // "/User/BindAlipay?": binds the payout account of the holder `name`; the value is the `result` text of
    // the first record.
    static void bindAlipay(kit::DownLoadTools &tool, const QString &name, const QString &user,
                           QObject &context, std::function<void(const UserCentreResult<QString> &)> done);

    static QStringList paths();
};

} // namespace velunto::usercentre
