#include "SettingsApi.h"

#include "kit/ApiCall.h"
#include "kit/Settings.h"

namespace velunto::usercentre {

namespace {

const QString kVeluntoInfoPath = QStringLiteral("/Setup/GetVeluntoInfo?");
const QString kFeedbackPath = QStringLiteral("/Setup/Feedback?");

} // namespace

void SettingsApi::getVeluntoInfo(kit::KQBaseViewContrller &screen,
                                 std::function<void(const UserCentreResult<QVariantMap> &)> done)
{
    QVariantMap fields = kit::clientCredentials();
    fields.insert(QStringLiteral("access_token"), kit::storedAccessToken());
    kit::ApiCall::postForm(screen, kVeluntoInfoPath, fields, [done](const kit::ApiReply &reply) {
        done(UserCentreResult<QVariantMap>::of(
            reply, [](const kit::ApiReply &accepted) { return accepted.firstRecord(); }));
    });
}

void SettingsApi::feedback(kit::KQBaseViewContrller &screen, const QString &phoneModel,
                           const QString &content, const QStringList &pictureKeys,
                           std::function<void(const UserCentreResult<QString> &)> done)
{
    QVariantMap fields{{QStringLiteral("PhoneModel"), phoneModel},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("access_token"), kit::storedAccessToken()}};
    if (!pictureKeys.isEmpty())
        fields.insert(QStringLiteral("desc_image"), pictureKeys.join(QLatin1Char('|')));
    kit::ApiCall::postForm(screen, kFeedbackPath, fields, [done](const kit::ApiReply &reply) {
        done(
            UserCentreResult<QString>::of(reply, [](const kit::ApiReply &accepted) -> std::optional<QString> {
                // The thanks is the first element of `data`, a text.
                const QVariantList data = accepted.dataList();
                if (data.isEmpty() || data.first().typeId() != QMetaType::QString)
                    return std::nullopt;
                return data.first().toString();
            }));
    });
}

QStringList SettingsApi::paths()
{
    return {kVeluntoInfoPath, kFeedbackPath};
}

} // namespace velunto::usercentre
