/*
 * Sends the settings screen's two form posts and turns each reply into a typed result: the about
 * record as the first record of an accepted reply, and the feedback's thanks as a text. Both go
 * through the screen's form path with the token added to their fields.
 */
#include "SettingsApi.h"

#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiPathList.h"
#include "kit/settings/Settings.h"

namespace velunto::usercentre {

namespace {

kit::ApiPathList kSettingsPaths;
// Each path is registered in kSettingsPaths as it is defined. Because it is defined after the list
// in this file, the list already exists, and paths() returns what was added.
const QString kVeluntoInfoPath = kSettingsPaths.add(QStringLiteral("/Setup/GetVeluntoInfo?"));
const QString kFeedbackPath = kSettingsPaths.add(QStringLiteral("/Setup/Feedback?"));

} // namespace

void SettingsApi::getVeluntoInfo(kit::KQBaseViewContrller &screen,
                                 std::function<void(const kit::ApiResult<QVariantMap> &)> done)
{
    const QVariantMap fields = kit::ApiCall::withToken(kit::clientCredentials());
    kit::ApiCall::postForm(screen, kVeluntoInfoPath, fields, [done](const kit::ApiReply &reply) {
        done(kit::ApiResult<QVariantMap>::of(
            reply, [](const kit::ApiReply &accepted) { return accepted.firstRecord(); }));
    });
}

void SettingsApi::feedback(kit::KQBaseViewContrller &screen, const QString &phoneModel,
                           const QString &content, const QStringList &pictureKeys,
                           std::function<void(const kit::ApiResult<QString> &)> done)
{
    QVariantMap fields = kit::ApiCall::withToken(
        {{QStringLiteral("PhoneModel"), phoneModel}, {QStringLiteral("content"), content}});
    // The keys travel as one field joined by '|', for example "a|b|c" for three pictures; without
    // pictures the field is left out.
    if (!pictureKeys.isEmpty())
        fields.insert(QStringLiteral("desc_image"), pictureKeys.join(QLatin1Char('|')));
    kit::ApiCall::postForm(screen, kFeedbackPath, fields, [done](const kit::ApiReply &reply) {
        done(kit::ApiResult<QString>::of(reply, [](const kit::ApiReply &accepted) -> std::optional<QString> {
            // The thanks is the first element of `data`, a text.
            const QVariantList data = accepted.dataList();
            // A reply with no data, or whose first element is not a text, gives no value.
            if (data.isEmpty() || data.first().typeId() != QMetaType::QString)
                return std::nullopt;
            return data.first().toString();
        }));
    });
}

QStringList SettingsApi::paths()
{
    return kSettingsPaths.paths();
}

} // namespace velunto::usercentre
