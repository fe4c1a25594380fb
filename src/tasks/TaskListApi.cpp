/*
 * Builds the task list and home banner requests: each public method gathers its fields (app
 * credentials, the user's token when signed in, a list key), then posts to one of three paths
 * registered in a file-level ApiPathList, which paths() hands out. The three page methods share
 * sendTaskPage, which adds the page number and keeps only the map elements of `data`. homeBanners
 * posts its own request and trims the list it gets. Replies reach the caller only through the
 * `done` callback, posted with `context`.
 */
#include "TaskListApi.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiPathList.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/settings/Settings.h"

namespace velunto::tasks {

namespace {

// Each add() registers a path with this list and returns it, so the constants below and paths()
// come from the same calls.
kit::ApiPathList kTaskListPaths;
const QString kTaskListPath = kTaskListPaths.add(QStringLiteral("/Task/List?"));
const QString kMyTaskListPath = kTaskListPaths.add(QStringLiteral("/Task/ManagerList"));
const QString kBannerListPath = kTaskListPaths.add(QStringLiteral("/Spread/BannerDataList?"));

// The app's client credentials and, when signed in, the user's token.
QVariantMap appAndUserFields()
{
    QVariantMap fields = kit::clientCredentials();
    kit::addAccessTokenIfSignedIn(fields);
    return fields;
}

// `fields` is taken by value, so adding `page` leaves the caller's map alone; page 3 goes out as
// the string "3".
void sendTaskPage(kit::DownLoadTools &tool, const QString &path, QVariantMap fields, int page,
                  QObject &context, TaskListApi::PageDone done)
{
    fields.insert(QStringLiteral("page"), QString::number(page));
    kit::ApiCall::post(tool, path, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
        done(TaskListPage::of(reply, [](const kit::ApiReply &accepted) {
            QVariantList records;
            for (const QVariant &value : accepted.dataList()) {
                // Elements that are not maps are dropped: a `data` of [record, 5, record] gives
                // two records.
                if (value.typeId() == QMetaType::QVariantMap)
                    records.append(value);
            }
            return records;
        }));
    });
}

} // namespace

void TaskListApi::categoryPage(kit::DownLoadTools &tool, const QString &type, int page, QObject &context,
                               PageDone done)
{
    QVariantMap fields = appAndUserFields();
    fields.insert(QStringLiteral("type"), type);
    sendTaskPage(tool, kTaskListPath, fields, page, context, std::move(done));
}

void TaskListApi::propertyPage(kit::DownLoadTools &tool, const QString &property, int page, bool firstPage,
                               QObject &context, PageDone done)
{
    // The first page goes out with ApiCall::credentials() instead of the app-and-user fields used
    // for later pages.
    QVariantMap fields = firstPage ? kit::ApiCall::credentials() : appAndUserFields();
    fields.insert(QStringLiteral("property"), property);
    sendTaskPage(tool, kTaskListPath, fields, page, context, std::move(done));
}

void TaskListApi::myTaskPage(kit::DownLoadTools &tool, const QString &type, int page, QObject &context,
                             PageDone done)
{
    QVariantMap fields = appAndUserFields();
    fields.insert(QStringLiteral("type"), type);
    sendTaskPage(tool, kMyTaskListPath, fields, page, context, std::move(done));
}

void TaskListApi::homeBanners(kit::DownLoadTools &tool, QObject &context,
                              std::function<void(const BannerList &)> done)
{
    QVariantMap fields = kit::clientCredentials();
    fields.insert(QStringLiteral("position"), QStringLiteral("index"));
    kit::ApiCall::post(
        tool, kBannerListPath, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
            done(
                BannerList::ofAnswer(reply, [](const kit::ApiReply &answered) -> std::optional<QVariantList> {
                    const QVariant data = answered.data();
                    // A `data` that is not a list yields no value, not an empty list.
                    if (data.typeId() != QMetaType::QVariantList)
                        return std::nullopt;
                    // mid keeps at most kMaxBanners: 15 elements give the first 10, and 4 give all
                    // 4.
                    return data.toList().mid(0, kMaxBanners);
                }));
        });
}

bool TaskListApi::isAskingForBanners(const kit::KQBaseViewContrller &screen)
{
    // The path up to its query mark, as it shows in the address whatever query follows.
    return screen.hasOperationWithUrl(kBannerListPath.section(QLatin1Char('?'), 0, 0));
}

QStringList TaskListApi::paths()
{
    return kTaskListPaths.paths();
}

} // namespace velunto::tasks
