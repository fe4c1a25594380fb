/*
 * Sends the two sign-in requests, which differ only in their path. Both post just the token
 * through the given tool and read the first record of an accepted reply into a QianDaoModel.
 */
#include "SignInApi.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiPathList.h"
#include "kit/settings/Settings.h"

namespace velunto::usercentre {

namespace {

kit::ApiPathList kSignInPaths;
const QString kRegistrationInfoPath = kSignInPaths.add(QStringLiteral("/User/RegistrationInfo?"));
const QString kRegistrationPath = kSignInPaths.add(QStringLiteral("/User/Registration?"));

void postSignIn(kit::DownLoadTools &tool, const QString &path, QObject &context, SignInApi::Done done)
{
    kit::ApiCall::post(tool, path, kit::ApiCall::withToken(), context, [done](const kit::ApiReply &reply) {
        done(kit::ApiResult<QianDaoModel>::of(reply, [](const kit::ApiReply &accepted) {
            const std::optional<QVariantMap> record = accepted.firstRecord();
            // No record, or a record that fromRecord cannot read, leaves the result without a
            // value.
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
    return kSignInPaths.paths();
}

} // namespace velunto::usercentre
