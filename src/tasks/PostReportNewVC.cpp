/*
 * Handles the picture slots and the submission of the report form. Picked pictures become entries
 * in m_imageArray at once, marked not ready, and are prepared off the main thread. m_preparing
 * masks the screen while any preparation is pending, and submitting waits until it is zero.
 * Submitting marks new entries not yet uploaded as uploading and hands them, with the form's texts
 * and every entry's key, to a ProofSubmission. Its callbacks find entries by id, because indexes
 * shift when entries are removed. m_submitting and m_done block picking, removal and resubmission.
 */
#include "PostReportNewVC.h"

#include "ProofSubmission.h"
#include "kit/media/PicturePrep.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/Palette.h"
#include "kit/widgets/ProgressBtn.h"
#include "platform/foundation/Timer.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"

namespace velunto::tasks {

void PostReportNewVC::addBtmBtn()
{
    const qreal w = viewContent()->width();
    const qreal h = ui::Application::screenBounds().height();
    // The gap grows with the screen: 10 plus 10 points at height 480, about 21.8 at 568.
    ui::Button *submit = kit::KQButton::buttonFrame(
        QRectF(20, contentBottom() + 10 + 10 * h / 480, w - 40, 40), QStringLiteral("确认提交"), Qt::white,
        ui::Font::systemFont(16), 4, QColor(), kit::palette::brand());
    submit->setObjectName(QStringLiteral("BtmBtn"));
    submit->addTarget(this, [this](ui::Button *) { BtmBtnClick(); });
    viewContent()->addMySubView(submit);
    // The content's bottom moves to the button's bottom, and the scroll size gains 10 points of
    // margin below it.
    setContentBottom(submit->frame().bottom());
    viewContent()->setViewContentSize(
        QSizeF(viewContent()->lastContentSize().width(), viewContent()->lastContentSize().height() + 10));
    m_submitButton = submit;
}

// Only the add slot (the one after the last picture) opens the picker; with six pictures none does.
void PostReportNewVC::imageBtnClick(int index)
{
    const int count = int(m_imageArray.size());
    // Only the add slot, at index equal to the count, opens a picker. Nothing opens while a picker
    // is already up, or while a submission runs or has ended.
    if (index != count || count >= kMaxImages || m_submitting || m_done || m_photoPicker)
        return;
    // The picker allows only the remaining slots: with 4 pictures, 2 more.
    auto *picker = new ui::PhotoPicker(kMaxImages - count);
    QPointer<PostReportNewVC> self(this);
    picker->setDidFinishPicking([self](const QList<ui::PhotoPicker::Photo> &photos) {
        if (!self)
            return;
        QList<QImage> pictures;
        for (const ui::PhotoPicker::Photo &photo : photos)
            pictures.append(photo.image);
        self->dealWithSourceImages(pictures);
    });
    m_photoPicker = picker;
    presentViewController(picker, true);
}

// Each picture takes its place in the list at once, so the list keeps the order picked; it shows (and
// may be removed or sent) once prepared off the main thread. The screen is masked until all are ready.
void PostReportNewVC::dealWithSourceImages(const QList<QImage> &pictures)
{
    const QSizeF screen = ui::Application::screenBounds().size();
    // Pictures are prepared to fit twice the screen's point size; a 320 x 568 screen gives 640 x
    // 1136.
    const QSize box(qRound(screen.width() * 2), qRound(screen.height() * 2));
    for (const QImage &picture : pictures) {
        // Pictures beyond the sixth are dropped.
        if (m_imageArray.size() >= kMaxImages)
            break;
        Entry entry;
        entry.id = ++m_nextEntryId;
        entry.ready = false;
        m_imageArray.append(entry);
        // The mask goes up only for the first pending preparation.
        if (m_preparing++ == 0)
            showMaskViewtoParentView(view());
        const int id = entry.id;
        // The picture takes its number now, so the numbers follow the order picked whatever order the
        // preparations end in.
        const int counter = kit::PictureKey::takeCounter();
        kit::PicturePrep::prepareAsync(
            picture, box, this, [this, id, counter](const kit::PicturePrep::Result &result) {
                // The entry is looked up by id, since failures may have removed entries and
                // shifted indexes. An entry that is gone is skipped, but the pending count still
                // drops.
                const int index = indexOfEntry(id);
                if (index >= 0) {
                    if (result.ok) {
                        Entry &prepared = m_imageArray[index];
                        prepared.bytes = result.bytes;
                        prepared.image = result.image;
                        prepared.encoding = result.encoding;
                        prepared.key = kit::PictureKey::withCounter(counter, result.encoding);
                        prepared.ready = true;
                    } else {
                        m_imageArray.removeAt(index);
                        kit::KQToastView::showText(QStringLiteral("图片读取失败"));
                    }
                }
                // The mask comes down when the last pending preparation ends, whether it succeeded
                // or failed.
                if (--m_preparing == 0)
                    removeMaskView();
                reLoadImages();
            });
    }
    // Redraws at once so the pending entries' places show.
    reLoadImages();
}

void PostReportNewVC::rmBtnClick(int index)
{
    // Entries still being prepared, and all entries during or after a submission, cannot be
    // removed.
    if (index < 0 || index >= m_imageArray.size() || !m_imageArray.at(index).ready || m_submitting || m_done)
        return;
    // Any load of an entry that is not new into the slot's image view at the same index is
    // cancelled before the entry goes.
    if (!m_imageArray.at(index).isNew())
        net::ImageLoader::shared().cancel(imageViewArray().at(index));
    m_imageArray.removeAt(index);
    reLoadImages();
}

void PostReportNewVC::BtmBtnClick()
{
    if (m_submitting || m_done || m_preparing > 0)
        return;
    // A minCount of 0 sets no minimum. Example: minCount 3 with 2 pictures shows a toast and sends
    // nothing.
    if (minCount > 0 && m_imageArray.size() < minCount) {
        kit::KQToastView::showText(QStringLiteral("最少上传%1张图片").arg(minCount));
        return;
    }
    QList<int> uploads;
    for (Entry &entry : m_imageArray) {
        // Entries uploaded in an earlier attempt are skipped, so a retry uploads only the others.
        if (!entry.isNew() || entry.state == UploadState::Uploaded)
            continue;
        entry.state = UploadState::Uploading;
        entry.progress = 0;
        uploads.append(entry.id);
    }
    // The form takes no touches while sending; finished turns them back on unless the report was
    // accepted.
    setEditing(false);
    reLoadImages();
    postReport(uploads);
}

QVariantMap PostReportNewVC::reportTexts() const
{
    QVariantMap texts;
    // Only inputs with a non-empty "key" property count. When two share a key, the later one's
    // text wins.
    for (QWidget *input : viewArray()) {
        const QString key = input->property("key").toString();
        if (!key.isEmpty())
            texts.insert(key, textOf(input));
    }
    return texts;
}

void PostReportNewVC::postReport(const QList<int> &uploadIds)
{
    QList<ProofSubmission::Upload> uploads;
    for (int id : uploadIds) {
        const Entry &entry = m_imageArray.at(indexOfEntry(id));
        uploads.append({entry.id, entry.bytes, entry.key});
    }
    m_submitting = true;
    ProofSubmission::Callbacks callbacks;
    callbacks.progress = [this](int id, double fraction) {
        const int index = indexOfEntry(id);
        // A value that arrives after its upload ended is dropped.
        if (index < 0 || m_imageArray.at(index).state != UploadState::Uploading)
            return;
        m_imageArray[index].progress = fraction;
        // The slot's button shows the progress only if it exists at that index.
        if (index < slotButtons().size())
            slotButtons().at(index)->setProgress(fraction);
    };
    callbacks.uploadEnded = [this](int id, bool stored) {
        const int index = indexOfEntry(id);
        if (index < 0)
            return;
        Entry &entry = m_imageArray[index];
        entry.state = stored ? UploadState::Uploaded : UploadState::NotUploaded;
        entry.progress = stored ? 1 : 0;
        // The store may hold the bytes of an upload whose answer was lost: the next try offers a fresh
        // key, since the store never takes a key twice.
        if (!stored)
            entry.key = kit::PictureKey::next(entry.encoding);
        if (index < slotButtons().size()) {
            kit::ProgressBtn *slot = slotButtons().at(index);
            slot->setProgress(entry.progress);
            slot->setIsStartUpLoad(false);
        }
    };
    callbacks.finished = [this](ProofSubmission::Outcome outcome) {
        m_submitting = false;
        // Any outcome other than Accepted turns editing back on. m_done stays false, so the user
        // can submit again.
        if (outcome != ProofSubmission::Outcome::Accepted) {
            setEditing(true);
            return;
        }
        // Done: no touches any more; the form closes a second later, unless it is no longer on top.
        m_done = true;
        // The timer takes the screen as context, and the form closes only if it is still on top a
        // second later.
        foundation::Timer::singleShot(1000, this, [this] {
            ui::NavigationController *navigation = navigationController();
            if (navigation && navigation->topViewController() == this)
                pullToLastVc();
        });
    };
    QStringList keys;
    // The keys of all entries, in display order, whether new or already there.
    for (const Entry &entry : m_imageArray)
        keys.append(entry.key);
    auto *submission =
        new ProofSubmission({stepId, reportTexts(), keys}, uploads, this, std::move(callbacks));
    submission->start();
}

void PostReportNewVC::setEditing(bool editing)
{
    viewContent()->setUserInteractionEnabled(editing);
}

int PostReportNewVC::indexOfEntry(int id) const
{
    // Linear search by id; -1 when no entry has it.
    for (int i = 0; i < m_imageArray.size(); ++i) {
        if (m_imageArray.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace velunto::tasks
