#pragma once

#include "QianDaoModel.h"
#include "kit/requests/ApiResult.h"

#include <QStringList>
#include <functional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
}

namespace velunto::usercentre {

// The daily sign-in's requests; each answers with the month's sign-in record.
class SignInApi
{
public:
    using Done = std::function<void(const kit::ApiResult<QianDaoModel> &)>;

    // "/User/RegistrationInfo?": the month as it stands.
    static void registrationInfo(kit::DownLoadTools &tool, QObject &context, Done done);
    // "/User/Registration?": signs in for today.
    static void registration(kit::DownLoadTools &tool, QObject &context, Done done);

    static QStringList paths();
};

} // namespace velunto::usercentre
