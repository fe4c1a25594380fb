#include "ProofSubmission.h"

#include "kit/ConfigKeys.h"
#include "kit/DownLoadTools.h"
#include "kit/KQToastView.h"
#include "kit/PictureUploads.h"
#include "kit/Settings.h"
#include "platform/foundation/Json.h"

#include <QCoreApplication>

namespace velunto::tasks {

ProofSubmission::ProofSubmission(const QVariantMap &fields, const QList<Upload> &uploads, QObject *form,
                                 Callbacks callbacks)
    : QObject(QCoreApplication::instance()), m_fields(fields), m_uploads(uploads), m_form(form),
      m_callbacks(std::move(callbacks)), m_downLoadTools(new kit::DownLoadTools(this))
{
}

void ProofSubmission::start()
{
    if (m_uploads.isEmpty()) {
        postDataToNet();
        return;
    }
    auto *uploads = new kit::PictureUploads(this);
    uploads->setProgress([this](int id, double fraction) {
        if (m_form && m_callbacks.progress)
            m_callbacks.progress(id, fraction);
    });
    uploads->setUploadEnded([this](int id, bool stored) {
        if (m_form && m_callbacks.uploadEnded)
            m_callbacks.uploadEnded(id, stored);
    });
    uploads->setFinished([this](bool allStored) {
        if (allStored)
            postDataToNet();
        else
            finish(Outcome::UploadFailed, QStringLiteral("图片上传失败，请重新提交"));
    });
    QList<kit::PictureUploads::Picture> pictures;
    for (const Upload &upload : std::as_const(m_uploads))
        pictures.append({upload.id, upload.bytes, upload.key});
    uploads->start(pictures);
}

void ProofSubmission::postDataToNet()
{
    m_downLoadTools->postJsonDataWithUrlStr(
        kit::setting(kit::config::kApiBase) + QStringLiteral("/Task/UploadImageAndText?"), m_fields,
        [this](quint64, const QVariant &reply) {
            if (reply.typeId() != QMetaType::QVariantMap) {
                finish(Outcome::Unreadable, QStringLiteral("服务器数据出错"));
                return;
            }
            const QVariantMap map = reply.toMap();
            if (!foundation::boolValue(map, QStringLiteral("status"))) {
                finish(Outcome::Refused, foundation::stringValue(map, QStringLiteral("errMessage")));
                return;
            }
            const QVariantMap first = foundation::listValue(map, QStringLiteral("data")).value(0).toMap();
            finish(Outcome::Accepted, foundation::stringValue(first, QStringLiteral("result")));
        },
        [this](quint64, const net::HttpResult &) { finish(Outcome::Failed, QStringLiteral("网络连接失败")); },
        *this);
}

void ProofSubmission::finish(Outcome outcome, const QString &toast)
{
    if (!toast.isEmpty())
        kit::KQToastView::showText(toast);
    if (m_form && m_callbacks.finished)
        m_callbacks.finished(outcome);
    deleteLater();
}

} // namespace velunto::tasks
