#pragma once

#include "BalanceRecord.h"
#include "kit/requests/ApiResult.h"

#include <QStringList>
#include <QVariantList>
#include <functional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
}

namespace velunto::usercentre {

// One withdrawal as the records list it.
struct WithdrawRecord
{
    QString desc;
    QString amount;
    QString applyTime;
    // 1 to be checked, 2 approved (to be paid), 3 refused, 4 paid, 5 payment failed.
    int status = 0;
};

// The wallet's requests: the balance, a withdrawal, the withdrawal records and the payout account.
class WalletApi
{
public:
    // Posted when a withdrawal succeeded or its outcome is unknown: a balance figure shown before it may be
    // wrong.
    static inline const QString kBalanceOutdatedNotification = QStringLiteral("BalanceOutdated");

    // "/User/GetUserBonus?": the balance record. A withdrawal that may have moved the balance cancels the
    // balance requests still on their way: their completions never run.
    static void getUserBonus(kit::DownLoadTools &tool, QObject &context,
                             std::function<void(const kit::ApiResult<BalanceRecord> &)> done);
    // "/User/UserWithdraw?": withdraws the whole balance; the value is the `result` text of the first record.
    // When it went through, or nobody knows (a network failure), the balance requests on their way are
    // cancelled and kBalanceOutdatedNotification is posted, before `done` runs.
    static void userWithdraw(kit::DownLoadTools &tool, QObject &context,
                             std::function<void(const kit::ApiResult<QString> &)> done);
    // "/User/WithdrawRecordList?": page `pageNumber` (from 1) of the withdrawal records.
    static void withdrawRecordList(kit::DownLoadTools &tool, int pageNumber, QObject &context,
                                   std::function<void(const kit::ApiResult<QVariantList> &)> done);
    // A record of the withdrawal list, as read from one element of its `data`.
    static WithdrawRecord withdrawRecord(const QVariantMap &record);
    // "/User/BindAlipay?": binds the payout account of the holder `name`; the value is the `result` text of
    // the first record.
    static void bindAlipay(kit::DownLoadTools &tool, const QString &name, const QString &user,
                           QObject &context, std::function<void(const kit::ApiResult<QString> &)> done);

    static QStringList paths();
};

} // namespace velunto::usercentre
