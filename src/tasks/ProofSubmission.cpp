/*
 * Runs one proof submission apart from its form: it is parented to the application object, so
 * closing the form does not delete it, and its request tool and upload batch are its children.
 * start hands the new pictures to a picture-upload batch and forwards each picture's progress and
 * end to the form's callbacks only while the form pointer is still set. When the batch reports
 * every picture stored, postDataToNet posts the report; otherwise nothing is posted. Every branch
 * of both completion handlers ends in finish, which toasts, reports the outcome and schedules the
 * object's deletion.
 */
#include "ProofSubmission.h"

#include "TaskReportApi.h"
#include "kit/media/PictureUploads.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/widgets/KQToastView.h"

#include <QCoreApplication>

namespace velunto::tasks {

// The application parent keeps the submission alive after the form is destroyed; the request tool
// is its child and is deleted with it.
ProofSubmission::ProofSubmission(Report report, const QList<Upload> &uploads, QObject *form,
                                 Callbacks callbacks)
    : QObject(QCoreApplication::instance()), m_report(std::move(report)), m_uploads(uploads), m_form(form),
      m_callbacks(std::move(callbacks)), m_downLoadTools(new kit::DownLoadTools(this))
{
}

void ProofSubmission::start()
{
    // No new pictures (only earlier ones, or none at all) means there is nothing to store, so the
    // report is posted at once.
    if (m_uploads.isEmpty()) {
        postDataToNet();
        return;
    }
    auto *uploads = new kit::PictureUploads(this);
    uploads->setProgress([this](int id, double fraction) {
        // m_form is a QPointer, so it turns null once the form is destroyed; from then on the
        // callbacks, which may touch the form, are skipped.
        if (m_form && m_callbacks.progress)
            m_callbacks.progress(id, fraction);
    });
    uploads->setUploadEnded([this](int id, bool stored) {
        if (m_form && m_callbacks.uploadEnded)
            m_callbacks.uploadEnded(id, stored);
    });
    // On failure no post happens; the toast asks the user to submit again.
    uploads->setFinished([this](bool allStored) {
        if (allStored)
            postDataToNet();
        else
            finish(Outcome::UploadFailed, QStringLiteral("图片上传失败，请重新提交"));
    });
    // The form's own id travels with each picture so that progress and end can be matched back to
    // its entry.
    QList<kit::PictureUploads::Picture> pictures;
    for (const Upload &upload : std::as_const(m_uploads))
        pictures.append({upload.id, upload.bytes, upload.key});
    uploads->start(pictures);
}

void ProofSubmission::postDataToNet()
{
    TaskReportApi::submitProof(
        *m_downLoadTools, m_report.stepId, m_report.texts, m_report.pictureKeys, *this,
        [this](const TaskReportReply &reported) {
            if (reported.value) {
                finish(Outcome::Accepted, *reported.value);
            } else if (reported.isRefusal()) {
                // The server's reason, else the form's own words.
                kit::toastApiFailure(reported.reply);
                // The failure toast has already been shown, so an empty toast keeps finish from
                // showing a second one.
                finish(Outcome::Refused, QString());
            } else {
                kit::toastApiFailure(reported.reply);
                // A transport failure is told apart from a reply that came back but could not be
                // read.
                finish(reported.reply.isNetworkFailure() ? Outcome::Failed : Outcome::Unreadable, QString());
            }
        });
}

void ProofSubmission::finish(Outcome outcome, const QString &toast)
{
    if (!toast.isEmpty())
        kit::KQToastView::showText(toast);
    if (m_form && m_callbacks.finished)
        m_callbacks.finished(outcome);
    // deleteLater rather than delete, because finish runs inside callbacks of objects this
    // submission owns.
    deleteLater();
}

} // namespace velunto::tasks
