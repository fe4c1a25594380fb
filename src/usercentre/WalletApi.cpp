/*
 * Sends the wallet's four requests and keeps the balance consistent with withdrawals. Each balance
 * request's handle is kept in a process-wide list until it finishes. A withdrawal that went
 * through, or whose outcome is unknown, cancels every handle still pending and posts
 * kBalanceOutdatedNotification, so a figure fetched before it never lands after it. The list is
 * emptied at the Features stage of a process reset.
 */
#include "WalletApi.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiPathList.h"
#include "kit/settings/Settings.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessReset.h"

#include <utility>
#include <vector>

namespace velunto::usercentre {

namespace {

kit::ApiPathList kWalletPaths;
const QString kUserBonusPath = kWalletPaths.add(QStringLiteral("/User/GetUserBonus?"));
const QString kWithdrawPath = kWalletPaths.add(QStringLiteral("/User/UserWithdraw?"));
const QString kWithdrawRecordsPath = kWalletPaths.add(QStringLiteral("/User/WithdrawRecordList?"));
const QString kBindAlipayPath = kWalletPaths.add(QStringLiteral("/User/BindAlipay?"));

// The `result` text of the first record of an accepted reply.
std::optional<QString> walletResultText(const kit::ApiReply &reply)
{
    // Without a first record there is no value.
    const std::optional<QVariantMap> record = reply.firstRecord();
    if (!record)
        return std::nullopt;
    return foundation::stringValue(*record, QStringLiteral("result"));
}

// The balance requests on their way, of every screen.
std::vector<kit::RequestHandle> &balanceRequestsOnTheirWay()
{
    static std::vector<kit::RequestHandle> requests;
    return requests;
}

const foundation::ProcessReset::Entry kWalletBalanceRequestsReset(foundation::ProcessReset::Stage::Features,
                                                                  [] {
                                                                      balanceRequestsOnTheirWay().clear();
                                                                  });

void keepBalanceRequest(kit::RequestHandle request)
{
    std::vector<kit::RequestHandle> &requests = balanceRequestsOnTheirWay();
    // Finished handles are pruned before each new one is kept, so the list holds only the pending
    // requests plus the newest.
    std::erase_if(requests, [](const kit::RequestHandle &kept) { return !kept.isPending(); });
    requests.push_back(std::move(request));
}

// A withdrawal may have moved the balance: every figure asked for before it is stale.
void outdateBalance()
{
    // The list is swapped for an empty one before the cancels run, so the loop walks its own
    // handles and requests kept from now on are not cancelled.
    for (kit::RequestHandle &request : std::exchange(balanceRequestsOnTheirWay(), {}))
        request.cancel();
    foundation::NotificationCenter::defaultCenter().post(WalletApi::kBalanceOutdatedNotification);
}

} // namespace

void WalletApi::getUserBonus(kit::DownLoadTools &tool, QObject &context,
                             std::function<void(const kit::ApiResult<BalanceRecord> &)> done)
{
    keepBalanceRequest(kit::ApiCall::getAddress(
        tool, kit::ApiCall::urlWithToken(kUserBonusPath), context, [done](const kit::ApiReply &reply) {
            done(kit::ApiResult<BalanceRecord>::of(reply, BalanceRecord::fromReply));
        }));
}

void WalletApi::userWithdraw(kit::DownLoadTools &tool, QObject &context,
                             std::function<void(const kit::ApiResult<QString> &)> done)
{
    kit::ApiCall::getAddress(tool, kit::ApiCall::urlWithToken(kWithdrawPath), context,
                             [done](const kit::ApiReply &reply) {
                                 const auto result = kit::ApiResult<QString>::of(reply, walletResultText);
                                 // A refusal leaves the balance as it was, while an accepted
                                 // withdrawal or a lost answer outdates it. This happens before
                                 // `done`, so a balance request made from `done` is not cancelled.
                                 if (result.value || reply.isNetworkFailure())
                                     outdateBalance();
                                 done(result);
                             });
}

void WalletApi::withdrawRecordList(kit::DownLoadTools &tool, int pageNumber, QObject &context,
                                   std::function<void(const kit::ApiResult<QVariantList> &)> done)
{
    kit::ApiCall::getAddress(
        tool,
        kit::ApiCall::urlWithToken(kWithdrawRecordsPath) + QStringLiteral("&pageNumber=%1").arg(pageNumber),
        context, [done](const kit::ApiReply &reply) {
            done(kit::ApiResult<QVariantList>::of(
                reply, [](const kit::ApiReply &accepted) { return std::optional(accepted.dataList()); }));
        });
}

WithdrawRecord WalletApi::withdrawRecord(const QVariantMap &record)
{
    return {foundation::stringValue(record, QStringLiteral("desc")),
            foundation::stringValue(record, QStringLiteral("amount")),
            foundation::stringValue(record, QStringLiteral("apply_time")),
            int(foundation::intValue(record, QStringLiteral("status")))};
}

void WalletApi::bindAlipay(kit::DownLoadTools &tool, const QString &name, const QString &user,
                           QObject &context, std::function<void(const kit::ApiResult<QString> &)> done)
{
    // The holder's name and account go as form fields beside the token, and the answer is read the
    // same way as the withdrawal's.
    const QVariantMap fields =
        kit::ApiCall::withToken({{QStringLiteral("alipayname"), name}, {QStringLiteral("alipayuser"), user}});
    kit::ApiCall::post(tool, kBindAlipayPath, fields, context, [done](const kit::ApiReply &reply) {
        done(kit::ApiResult<QString>::of(reply, walletResultText));
    });
}

QStringList WalletApi::paths()
{
    return kWalletPaths.paths();
}

} // namespace velunto::usercentre
