#include "CircleRequest.h"

#include "kit/ConfigKeys.h"
#include "kit/DefaultsKeys.h"
#include "kit/KQUser.h"
#include "kit/Settings.h"

namespace velunto::circles {

QString CircleRequest::url(const QString &path)
{
    return kit::setting(kit::config::kApiBase) + path;
}

QVariantMap CircleRequest::credentials()
{
    if (kit::KQUser::share()->isLogin())
        return {{kit::keys::kAccessToken, kit::storedAccessToken()}};
    return kit::clientCredentials();
}

void CircleRequest::post(kit::DownLoadTools *tool, const QString &path, const QVariantMap &fields,
                         kit::DownLoadTools::SucceedBlock succeed, kit::DownLoadTools::FailedBlock failed,
                         QObject *context)
{
    // Without a screen to bind them to, the blocks live as long as the tool.
    tool->postJsonDataWithUrlStr(url(path), fields, std::move(succeed), std::move(failed),
                                 context ? context : tool);
}

} // namespace velunto::circles
