#pragma once

#include "kit/DownLoadTools.h"

#include <QString>
#include <QVariantMap>

namespace velunto::circles {

// How the circle screens talk to the API.
class CircleRequest
{
public:
    // The full address of an API path.
    static QString url(const QString &path);
    // Who asks: the stored access token of a signed-in user, else the app's client credentials.
    static QVariantMap credentials();
    // A form POST of `fields` to an API path through `tool`.
    static void post(kit::DownLoadTools *tool, const QString &path, const QVariantMap &fields,
                     kit::DownLoadTools::SucceedBlock succeed, kit::DownLoadTools::FailedBlock failed,
                     QObject *context = nullptr);
};

} // namespace velunto::circles
