#include "CircleRequest.h"

#include "kit/ConfigKeys.h"
#include "kit/Settings.h"

namespace velunto::circles {

QString CircleRequest::url(const QString &path)
{
    return kit::setting(kit::config::kApiBase) + path;
}

QVariantMap CircleRequest::credentials()
{
    QVariantMap fields;
    kit::addAccessTokenIfSignedIn(fields);
    return fields.isEmpty() ? kit::clientCredentials() : fields;
}

void CircleRequest::post(kit::DownLoadTools *tool, const QString &path, const QVariantMap &fields,
                         kit::DownLoadTools::SucceedBlock succeed, kit::DownLoadTools::FailedBlock failed,
                         QObject *context)
{
    // Without a screen to bind them to, the blocks live as long as the tool.
    tool->postJsonDataWithUrlStr(url(path), fields, std::move(succeed), std::move(failed),
                                 context ? *context : static_cast<QObject &>(*tool));
}

} // namespace velunto::circles
