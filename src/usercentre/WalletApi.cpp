#include "WalletApi.h"

#include "kit/ApiCall.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"

namespace velunto::usercentre {

namespace {

const QString kUserBonusPath = QStringLiteral("/User/GetUserBonus?");
const QString kWithdrawPath = QStringLiteral("/User/UserWithdraw?");
const QString kWithdrawRecordsPath = QStringLiteral("/User/WithdrawRecordList?");
const QString kBindAlipayPath = QStringLiteral("/User/BindAlipay?");

// The `result` text of the first record of an accepted reply.
std::optional<QString> walletResultText(const kit::ApiReply &reply)
{
    const std::optional<QVariantMap> record = reply.firstRecord();
    if (!record)
        return std::nullopt;
    return foundation::stringValue(*record, QStringLiteral("result"));
}

} // namespace

void WalletApi::getUserBonus(kit::DownLoadTools &tool, QObject &context,
                             std::function<void(const UserCentreResult<BalanceRecord> &)> done)
{
    kit::ApiCall::getAddress(tool, kit::ApiCall::urlWithToken(kUserBonusPath), context,
                             [done](const kit::ApiReply &reply) {
                                 done(UserCentreResult<BalanceRecord>::of(reply, BalanceRecord::fromReply));
                             });
}

void WalletApi::userWithdraw(kit::DownLoadTools &tool, QObject &context,
                             std::function<void(const UserCentreResult<QString> &)> done)
{
    kit::ApiCall::getAddress(
        tool, kit::ApiCall::urlWithToken(kWithdrawPath), context,
        [done](const kit::ApiReply &reply) { done(UserCentreResult<QString>::of(reply, walletResultText)); });
}

void WalletApi::withdrawRecordList(kit::DownLoadTools &tool, int pageNumber, QObject &context,
                                   std::function<void(const UserCentreResult<QVariantList> &)> done)
{
    kit::ApiCall::getAddress(
        tool,
        kit::ApiCall::urlWithToken(kWithdrawRecordsPath) + QStringLiteral("&pageNumber=%1").arg(pageNumber),
        context, [done](const kit::ApiReply &reply) {
            done(UserCentreResult<QVariantList>::of(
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
                           QObject &context, std::function<void(const UserCentreResult<QString> &)> done)
{
    const QVariantMap fields{{QStringLiteral("alipayname"), name},
                             {QStringLiteral("alipayuser"), user},
                             {QStringLiteral("access_token"), kit::storedAccessToken()}};
    kit::ApiCall::post(tool, kBindAlipayPath, fields, context, [done](const kit::ApiReply &reply) {
        done(UserCentreResult<QString>::of(reply, walletResultText));
    });
}

QStringList WalletApi::paths()
{
    return {kUserBonusPath, kWithdrawPath, kWithdrawRecordsPath, kBindAlipayPath};
}

} // namespace velunto::usercentre
