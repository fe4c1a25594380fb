#pragma once

#include "kit/requests/ApiResult.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class QObject;

namespace velunto::kit {
class DownLoadTools;
class KQBaseViewContrller;
} // namespace velunto::kit

namespace velunto::tasks {

// One page of a task list: the records (maps only) of `data`.
using TaskListPage = kit::ApiResult<QVariantList>;
// The home tab's banners: the first TaskListApi::kMaxBanners elements of `data` when it is a list, whatever
// the envelope's `status`.
using BannerList = kit::ApiResult<QVariantList>;

// The task lists and the home banners.
class TaskListApi
{
public:
    using PageDone = std::function<void(const TaskListPage &)>;

    // The most banners the home carousel shows (one page and one picture each); a longer list is cut.
    static constexpr int kMaxBanners = 10;

    // Page `page` of a home category (`type`), asked for as the app and, when signed in, as the user.
    static void categoryPage(kit::DownLoadTools &tool, const QString &type, int page, QObject &context,
                             PageDone done);
    // Page `page` of a discovery list (`property`). Its first page is asked for as the user when signed
    // in, else as the app; a next page as the app and, when signed in, as the user.
    static void propertyPage(kit::DownLoadTools &tool, const QString &property, int page, bool firstPage,
                             QObject &context, PageDone done);
    // Page `page` of one of the user's task lists (`type`, a My Tasks tab).
    static void myTaskPage(kit::DownLoadTools &tool, const QString &type, int page, QObject &context,
                           PageDone done);

    // The home banners, at most kMaxBanners of them, in the reply's order.
    static void homeBanners(kit::DownLoadTools &tool, QObject &context,
                            std::function<void(const BannerList &)> done);
    // Whether `screen` is asking for the home banners.
    static bool isAskingForBanners(const kit::KQBaseViewContrller &screen);

    static QStringList paths();
};

} // namespace velunto::tasks
