#include "SignInApi.h"

#include "kit/ApiCall.h"
#include "kit/Settings.h"

namespace velunto::usercentre {

namespace {

const QString kRegistrationInfoPath = QStringLiteral("/User/RegistrationInfo?");
const QString kRegistrationPath = QStringLiteral("/User/Registration?");

void postSignIn(kit::DownLoadTools &tool, const QString &path, QObject &context, SignInApi::Done done)
{
    kit::ApiCall::post(tool, path, {{QStringLiteral("access_token"), kit::storedAccessToken()}}, context,
                       [done](const kit::ApiReply &reply) {
                           done(UserCentreResult<QianDaoModel>::of(reply, [](const kit::ApiReply &accepted) {
                               const std::optional<QVariantMap> record = accepted.firstRecord();
                               return record ? QianDaoModel::fromRecord(*record) : std::nullopt;
                           }));
                       });
}

} // namespace

void SignInApi::registrationInfo(kit::DownLoadTools &tool, QObject &context, Done done)
{
    postSignIn(tool, kRegistrationInfoPath, context, std::move(done));
}

void SignInApi::registration(kit::DownLoadTools &tool, QObject &context, Done done)
{
    postSignIn(tool, kRegistrationPath, context, std::move(done));
}

QStringList SignInApi::paths()
{
    return {kRegistrationInfoPath, kRegistrationPath};
}

} // namespace velunto::usercentre
