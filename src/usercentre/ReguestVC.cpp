/*
 * Builds the feedback screen and runs its one submission: a text panel with a live counter, a
 * three-slot picture panel, and a submit button over a contact footer. Picked pictures join
 * m_imageArray at once and are prepared off the main thread, each found again by its id when
 * ready; m_preparing counts those still out and holds the mask. Submitting first uploads the
 * pictures that have no key yet, then posts the text and the keys through SettingsApi::feedback.
 * m_sending and m_done gate the button and every picture action, so nothing changes during a send
 * or after it succeeded.
 */
#include "ReguestVC.h"

#include "SettingsApi.h"
#include "kit/media/PictureKey.h"
#include "kit/media/PictureUploads.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/settings/Settings.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/KQTextView.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/Timer.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextChange.h"

#include <QStringList>
#include <algorithm>

namespace velunto::usercentre {

ReguestVC::ReguestVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("意见反馈"));
}

void ReguestVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    viewContent()->setBackgroundColor(kit::palette::background());
    nvTitleLabel()->setText(QStringLiteral("意见反馈"));
    // The parts are stacked by fixed offsets: the text panel spans 0 to 150, and the picture panel
    // starts at kPanelTop (160). addBtmBtn places the button using panelHeight, so changing one
    // height means changing the others.
    addTextView();
    addImagePanel();
    addBtmBtn();
}

namespace {

constexpr qreal kPanelTop = 160;
constexpr qreal kCaptionHeight = 30;

// The width left after 40 points of margin is shared by the slots, capped at 80. A width of 320
// gives 280/3 ≈ 93.3, capped to 80; a width of 250 gives 210/3 = 70.
qreal slotSide(qreal width)
{
    return std::min<qreal>(80, (width - 40) / ReguestVC::kMaxPictures);
}

qreal panelHeight(qreal width)
{
    return kCaptionHeight + slotSide(width) + 10;
}

// The centred square of `image` at `side` points, as the slot shows it (the upload keeps the whole picture).
QImage squareThumbnail(const QImage &image, qreal side)
{
    // The thumbnail is made at twice the slot side in pixels, and at least 1. With a side of 80 it
    // is 160 pixels: a 400×300 picture is scaled to about 213×160, so both sides cover 160, and
    // the middle 160×160 is cut out starting 26 pixels from the left.
    const int px = std::max(1, int(side * 2));
    const QImage scaled = image.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - px) / 2, (scaled.height() - px) / 2, px, px);
}

} // namespace

QList<QImage> ReguestVC::imageArray() const
{
    QList<QImage> images;
    // A picture still being prepared is left out, so this list can be shorter than the slots in
    // use.
    for (const Picture &picture : m_imageArray) {
        if (picture.ready)
            images.append(picture.prepared.image);
    }
    return images;
}

// A white panel under the text: "添加照片(可选)" and three square slots; the next free one adds pictures,
// each filled one carries a remove button.
void ReguestVC::addImagePanel()
{
    const qreal w = viewContent()->width();
    const qreal side = slotSide(w);
    auto *panel = new ui::View(QRectF(0, kPanelTop, w, panelHeight(w)));
    panel->setObjectName(QStringLiteral("imagePanel"));
    panel->setBackgroundColor(Qt::white);
    auto *caption = new ui::Label(QRectF(10, 0, w - 20, kCaptionHeight));
    caption->setFont(ui::Font::systemFont(14));
    caption->setTextColor(kit::palette::textGrey());
    caption->setText(QStringLiteral("添加照片(可选)"));
    panel->addSubview(caption);
    for (int i = 0; i < kMaxPictures; ++i) {
        auto *slot = new ui::Button(QRectF(10 + i * (side + 10), kCaptionHeight, side, side));
        slot->setObjectName(QStringLiteral("imageButton"));
        slot->addTarget(this, [this, i](ui::Button *) { imageButtonClick(i); });
        panel->addSubview(slot);
        m_imageButtons.append(slot);
    }
    for (int i = 0; i < kMaxPictures; ++i) {
        const QRectF slot = m_imageButtons.at(i)->frame();
        auto *remove = new ui::Button(QRectF(slot.right() - 20, slot.top(), 20, 20));
        remove->setObjectName(QStringLiteral("removeButton"));
        remove->setImage(ui::Image::named(QStringLiteral("rm_btn")));
        remove->addTarget(this, [this, i](ui::Button *) { removeImage(i); });
        panel->addSubview(remove);
        m_removeButtons.append(remove);
    }
    viewContent()->addMySubView(panel);
    layoutImagePanel();
}

void ReguestVC::layoutImagePanel()
{
    for (int i = 0; i < kMaxPictures; ++i) {
        ui::Button *slot = m_imageButtons.at(i);
        // Slots below the picture count are filled, the slot at exactly that index is the add
        // slot, and the slots after it are hidden. With one picture, slot 0 shows it, slot 1
        // offers to add, and slot 2 is hidden.
        const bool filled = i < m_imageArray.size();
        slot->setHidden(i > m_imageArray.size());
        if (filled) {
            const Picture &picture = m_imageArray.at(i);
            slot->setImage(ui::Image());
            slot->setBackgroundColor(kit::palette::background());
            slot->setBackgroundImage(picture.ready
                                         ? ui::Image(squareThumbnail(picture.prepared.image, slot->width()))
                                         : ui::Image());
        } else {
            slot->setBackgroundColor(Qt::transparent);
            slot->setBackgroundImage(ui::Image());
            slot->setImage(ui::Image::named(QStringLiteral("addImage")));
        }
        // A remove button shows only on a filled slot whose picture is ready, which matches what
        // removeImage accepts.
        m_removeButtons.at(i)->setHidden(!filled || !m_imageArray.at(i).ready);
    }
}

void ReguestVC::imageButtonClick(int index)
{
    // Only the add slot responds. A click on a filled slot, on a full panel, during a send or
    // after success does nothing.
    if (index != m_imageArray.size() || m_imageArray.size() >= kMaxPictures || m_sending || m_done)
        return;
    auto *picker = new ui::PhotoPicker(kMaxPictures - int(m_imageArray.size()));
    // The completion holds a guarded pointer, so if the screen is gone when the picker finishes,
    // the photos are dropped.
    QPointer<ReguestVC> self(this);
    picker->setDidFinishPicking([self](const QList<ui::PhotoPicker::Photo> &photos) {
        if (!self)
            return;
        QList<QImage> pictures;
        for (const ui::PhotoPicker::Photo &photo : photos)
            pictures.append(photo.image);
        self->picturesPicked(pictures);
    });
    presentViewController(picker, true);
}

// Each picture is fitted to the screen off the main thread; its slot is taken at once so the order stays
// the order picked, and the screen is masked until all are ready.
void ReguestVC::picturesPicked(const QList<QImage> &pictures)
{
    const QSize box = ui::Application::screenBounds().size().toSize();
    for (const QImage &image : pictures) {
        if (m_imageArray.size() >= kMaxPictures)
            break;
        Picture picture;
        // Ids start at 1 and only grow, so a completion still finds its entry after earlier
        // entries were erased and the rest moved left.
        picture.id = ++m_nextPictureId;
        m_imageArray.append(picture);
        if (m_preparing++ == 0)
            showMaskViewtoParentView(view());
        const int id = picture.id;
        kit::PicturePrep::prepareAsync(image, box, this, [this, id](const kit::PicturePrep::Result &result) {
            // The entry is looked up by id rather than by index, because a failed preparation
            // erases its entry and shifts those after it; if no entry matches, only the count and
            // the layout are updated.
            auto it = std::find_if(m_imageArray.begin(), m_imageArray.end(),
                                   [id](const Picture &p) { return p.id == id; });
            if (it != m_imageArray.end()) {
                if (result.ok) {
                    it->prepared = result;
                    it->ready = true;
                } else {
                    m_imageArray.erase(it);
                    kit::KQToastView::showText(QStringLiteral("图片读取失败"));
                }
            }
            // The last completion lifts the mask, unless a send holds it.
            if (--m_preparing == 0 && !m_sending)
                removeMaskView();
            layoutImagePanel();
        });
    }
    layoutImagePanel();
}

void ReguestVC::removeImage(int index)
{
    if (index >= m_imageArray.size() || !m_imageArray.at(index).ready || m_sending || m_done)
        return;
    m_imageArray.removeAt(index);
    layoutImagePanel();
}

void ReguestVC::addTextView()
{
    const qreal w = viewContent()->width();
    auto *panel = new ui::View(QRectF(0, 0, w, 150));
    panel->setBackgroundColor(Qt::white);
    m_textView = new kit::KQTextView(QRectF(10, 10, w - 20, 120));
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setCornerRadius(5);
    m_textView->setBorder(1, kit::palette::feedbackBorder());
    m_textView->setPlaceholder(QStringLiteral("请输入您的建议"));
    m_textView->setShouldChangeCharacters([this](const ui::TextRange &range, const QString &replacement) {
        return shouldChangeText(range.location, range.length, replacement);
    });
    panel->addSubview(m_textView);
    m_textCountLabel = new ui::Label(QRectF(w - 110, 130, 100, 20));
    m_textCountLabel->setObjectName(QStringLiteral("textCountLabel"));
    m_textCountLabel->setFont(ui::Font::systemFont(12));
    m_textCountLabel->setTextColor(kit::palette::textLight());
    m_textCountLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textCountLabel->setText(QStringLiteral("0/200"));
    panel->addSubview(m_textCountLabel);
    viewContent()->addMySubView(panel);
}

// The whole edit or nothing: a paste that would pass the limit inserts not even a part of itself.
bool ReguestVC::shouldChangeText(int location, int length, const QString &replacement)
{
    // The edit is applied to a copy first to measure the result. With 198 units, replacing 5 of
    // them by a 10-unit paste gives 203, which is over 200, so the whole edit is refused;
    // replacing 5 by 7 gives 200 and is accepted.
    QString proposed = m_textView->text();
    proposed.replace(location, length, replacement);
    if (proposed.size() > kMaxLength)
        return false;
    // The view's text has not changed yet at this point, so the counter shows the length the text
    // will have once the edit is applied.
    m_textCountLabel->setText(QStringLiteral("%1/200").arg(proposed.size()));
    return true;
}

void ReguestVC::addBtmBtn()
{
    const qreal w = viewContent()->width();
    const QSizeF screen = ui::Application::screenBounds().size();
    // The gap above the button grows with the screen height: 10 points on a 480-point screen and
    // 20 on a 960-point one. With a width of 320 and a 480-point screen, the button starts at 160
    // + 120 + 10 = 290.
    ui::Button *submit = kit::KQButton::buttonFrame(
        QRectF(20, kPanelTop + panelHeight(w) + 10 * screen.height() / 480, w - 40, 40),
        QStringLiteral("确认提交"), Qt::white, ui::Font::systemFont(16), 5, QColor(), kit::palette::brand());
    submit->setObjectName(QStringLiteral("BtmBtn"));
    submit->addTarget(this, [this](ui::Button *) { BtmBtnClick(); });
    viewContent()->addMySubView(submit);

    auto *footer = new ui::Label(QRectF(0, viewContent()->height() - 60, screen.width(), 60));
    footer->setObjectName(QStringLiteral("footerLabel"));
    footer->setBackgroundColor(kit::palette::paleBackground());
    footer->setFont(ui::Font::systemFont(14));
    footer->setTextColor(kit::palette::feedbackFooterText());
    footer->setTextAlignment(Qt::AlignCenter);
    footer->setNumberOfLines(2);
    footer->setText(QStringLiteral("VeluntoQQ群:%1\n客服QQ:%2")
                        .arg(kit::setting(kit::config::kQqGroup), kit::setting(kit::config::kCustomerQq)));
    viewContent()->addMySubView(footer);
}

void ReguestVC::BtmBtnClick()
{
    // One submission at a time, and none after the form was sent.
    if (m_sending || m_done || m_preparing > 0)
        return;
    if (m_textView->text().isEmpty()) {
        kit::KQToastView::showText(QStringLiteral("请填写您的意见或建议"));
        return;
    }
    m_sending = true;
    showMaskViewtoParentView(view());
    uploadMissingImages();
}

// Uploads the pictures the store does not hold yet, each under a key of its own; a picture whose upload
// failed gets a fresh key next time, so a key is never offered twice. The form goes once all are stored.
void ReguestVC::uploadMissingImages()
{
    QList<kit::PictureUploads::Picture> missing;
    // A picture that already has a key was stored by an earlier attempt and is skipped, so a
    // resend after a partial failure uploads only the rest.
    for (const Picture &picture : std::as_const(m_imageArray)) {
        if (picture.key.isEmpty())
            missing.append(
                {picture.id, picture.prepared.bytes, kit::PictureKey::next(picture.prepared.encoding)});
    }
    if (missing.isEmpty()) {
        postDataToNet();
        return;
    }
    auto *uploads = new kit::PictureUploads(this);
    // Each stored picture's key is copied onto the entry with the same id. A failed one keeps its
    // empty key and is picked up by the next send.
    uploads->setUploadEnded([this, missing](int id, bool stored) {
        if (!stored)
            return;
        for (const kit::PictureUploads::Picture &sent : missing) {
            for (Picture &p : m_imageArray) {
                if (p.id == id && sent.id == id)
                    p.key = sent.key;
            }
        }
    });
    // The uploader deletes itself later from its own completion. On any failure the send ends here
    // with the text and pictures kept, and the keys already set are kept for the next attempt.
    uploads->setFinished([this, uploads](bool allStored) {
        uploads->deleteLater();
        if (!allStored) {
            m_sending = false;
            removeMaskView();
            kit::KQToastView::showText(QStringLiteral("图片上传失败，请重新提交"));
            return;
        }
        postDataToNet();
    });
    uploads->start(missing);
}

void ReguestVC::postDataToNet()
{
    QStringList keys;
    for (const Picture &picture : std::as_const(m_imageArray))
        keys.append(picture.key);
    SettingsApi::feedback(*this, services::DeviceInfo::model(), m_textView->text(), keys,
                          [this](const kit::ApiResult<QString> &result) {
                              m_sending = false;
                              removeMaskView();
                              if (result.toastFailure())
                                  return;
                              // After success, m_done keeps the button and the picture actions
                              // refused, and the screen closes 500 ms after the toast of the
                              // server's thanks.
                              m_done = true;
                              kit::KQToastView::showText(*result.value);
                              foundation::Timer::singleShot(500, this, [this]() { pullToLastVc(); });
                          });
}

} // namespace velunto::usercentre
