/*
 * Builds and sends the task requests: a task's detail, fetched with credentials chosen by the
 * asker and parsed into a task record and a step list, and two step-done reports that share one
 * poster. Each request path is registered once in a file-level list when this file's statics are
 * set up, and paths() hands back that list in the order the paths were added. Replies reach the
 * caller through `done`, with `context` passed along to each post. Only the detail request returns
 * its handle, which the caller can keep to replace or cancel it.
 */
#include "TaskDetailApi.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiPathList.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/settings/Settings.h"
#include "platform/foundation/Json.h"

namespace velunto::tasks {

namespace {

// Each add below returns the path it registers, so the constants and paths() share the same
// strings; statics in one file are set up in declaration order, so this list exists before any add
// runs.
kit::ApiPathList kTaskDetailPaths;
const QString kTaskDetailPath = kTaskDetailPaths.add(QStringLiteral("/Task/taskDetail?"));
const QString kAddressOpenedPath = kTaskDetailPaths.add(QStringLiteral("/Task/Openurl?"));
const QString kDownloadOpenedPath = kTaskDetailPaths.add(QStringLiteral("/Task/Dowload?"));
const QString kStepPagePath = kTaskDetailPaths.add(QStringLiteral("/Task/Step/id/"));

// Both step reports post only the step id with the token fields and hand the parsed outcome to
// `done`; the two public reports differ only in the path they pass here.
void reportStepDone(kit::DownLoadTools &tool, const QString &path, const QString &stepId, QObject &context,
                    std::function<void(const StepReported &)> done)
{
    const QVariantMap fields = kit::ApiCall::withToken({{QStringLiteral("stepId"), stepId}});
    kit::ApiCall::post(tool, path, fields, context, [done = std::move(done)](const kit::ApiReply &reply) {
        done(kit::apiOutcomeOf(reply));
    });
}

} // namespace

kit::RequestHandle TaskDetailApi::taskDetail(kit::DownLoadTools &tool, const QString &id, Asker asker,
                                             QObject &context,
                                             std::function<void(const TaskDetailReply &)> done)
{
    QVariantMap fields;
    // AppAndUser sends the client credentials and adds the access token only when the user is
    // signed in; the other asker sends only the stored-token fields.
    if (asker == Asker::AppAndUser) {
        fields = kit::clientCredentials();
        kit::addAccessTokenIfSignedIn(fields);
    } else {
        fields = kit::ApiCall::withStoredToken();
    }
    // The id goes in last, so it replaces any `id` key the credential fields might carry.
    fields.insert(QStringLiteral("id"), id);
    return kit::ApiCall::post(tool, kTaskDetailPath, fields, context,
                              [done = std::move(done)](const kit::ApiReply &reply) {
                                  // Each field is kept only when its type matches, so a missing or
                                  // mistyped taskInfo or stepInfo leaves that optional empty
                                  // instead of failing the whole reply.
                                  done(TaskDetailReply::of(reply, [](const kit::ApiReply &accepted) {
                                      TaskDetailRecord record;
                                      const QVariantMap data = foundation::mapValue(accepted.data());
                                      const QVariant task = data.value(QStringLiteral("taskInfo"));
                                      if (task.typeId() == QMetaType::QVariantMap)
                                          record.task = task.toMap();
                                      const QVariant steps = data.value(QStringLiteral("stepInfo"));
                                      if (steps.typeId() == QMetaType::QVariantList)
                                          record.steps = steps.toList();
                                      return record;
                                  }));
                              });
}

void TaskDetailApi::reportAddressOpened(kit::DownLoadTools &tool, const QString &stepId, QObject &context,
                                        std::function<void(const StepReported &)> done)
{
    reportStepDone(tool, kAddressOpenedPath, stepId, context, std::move(done));
}

void TaskDetailApi::reportDownloadOpened(kit::DownLoadTools &tool, const QString &stepId, QObject &context,
                                         std::function<void(const StepReported &)> done)
{
    reportStepDone(tool, kDownloadOpenedPath, stepId, context, std::move(done));
}

QString TaskDetailApi::stepPageAddress(const QString &id)
{
    // The id is appended as given, with no escaping, to the full address of the step path; id 42,
    // for example, ends the address in /Task/Step/id/42.
    return kit::ApiCall::url(kStepPagePath) + id;
}

QStringList TaskDetailApi::paths()
{
    return kTaskDetailPaths.paths();
}

} // namespace velunto::tasks
