/*
 * Runs the compose-a-topic screen: a text view over a grid of up to kMaxPictures picture slots
 * forms the table header, and a single section header opens the circle picker. Album pictures are
 * prepared off the main thread and appended in the order chosen. m_pendingPictures counts those
 * still being prepared, and pickerMaximum keeps shown plus pending within the limit. A send moves
 * m_sendState from Idle through Preparing (waiting for pending pictures), Uploading (pictures not
 * yet stored) and Posting to Closing, or back to Idle with a toast on failure. Picture keys come
 * from a process-wide counter that a ProcessReset entry sets back to zero.
 */
#include "WriteTopicVc.h"

#include "CircleLoginGate.h"
#include "CircleTapImageView.h"
#include "CircleTopicsApi.h"
#include "JoinedCircles.h"
#include "SelectCircleVc.h"

#include "kit/browsing/PlainTableView.h"
#include "kit/browsing/ShowBigView.h"
#include "kit/media/CameraUnavailable.h"
#include "kit/media/PictureKey.h"
#include "kit/media/PicturePrep.h"
#include "kit/media/PictureUploads.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQTextView.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/KQView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/ProcessReset.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/ImageViewLoading.h"

#include <QPainter>

namespace velunto::circles {

namespace {

qreal slotSide()
{
    // Three slots per row with four 15-point gaps. On a 375-wide screen each side is (375 - 60) /
    // 3 = 105.
    return (kit::screenWidth() - 60) / 3;
}

// The composers' own picture counter, shared by every composer of the process (main thread only).
int g_pictureCounter = 0;

// Registered at static initialisation; the Features reset stage sets the counter back to 0.
const foundation::ProcessReset::Entry kComposerPictureCounterReset(foundation::ProcessReset::Stage::Features,
                                                                   [] { g_pictureCounter = 0; });

} // namespace

WriteTopicVc::WriteTopicVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setIsSHowBack(true);
}

WriteTopicVc::~WriteTopicVc() = default;

const CircleSelectModel *WriteTopicVc::currentCircleModel() const
{
    return m_currentCircle >= 0 && m_currentCircle < m_circleArray.size() ? &m_circleArray.at(m_currentCircle)
                                                                          : nullptr;
}

int WriteTopicVc::pickerMaximum() const
{
    // Pictures shown plus pictures pending are taken from kMaxPictures, never below 0. With a
    // limit of 9, 4 pictures and 2 pending leave 3.
    return qMax(0, kMaxPictures - int(m_imageDictArray.size()) - m_pendingPictures);
}

void WriteTopicVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("发布帖子"));
    const qreal s = kit::screenWidth();
    m_bodyListView =
        kit::PlainTableView::make(viewContent()->bounds(), nullptr, QStringLiteral("composerTable"), this,
                                  this, kit::palette::background());
    viewContent()->addMySubView(m_bodyListView);

    m_topBgView = new ui::View(QRectF(0, 0, s, 130));
    m_topBgView->setBackgroundColor(Qt::white);
    m_textView = new kit::KQTextView(QRectF(5, 10, s - 10, 120), m_topBgView);
    m_textView->setObjectName(QStringLiteral("topicTextView"));
    m_textView->setFont(ui::Font::systemFont(17));
    m_textView->placeholderLabel()->setFont(ui::Font::systemFont(17));
    m_textView->setPlaceholder(QStringLiteral("这一刻的想法......"));
    m_imgBgView = new ui::View(QRectF(0, 130, s, 0), m_topBgView);
    m_imgBgView->setBackgroundColor(Qt::white);

    // A hidden child of the root view that keeps the slots not in the grid, so they stay owned by
    // this screen while out of view.
    m_slotShelf = new ui::View(view());
    m_slotShelf->setViewHidden(true);
    const qreal side = slotSide();
    for (int i = 0; i < kMaxPictures; ++i) {
        auto *slot = new CircleTapImageView(m_slotShelf);
        slot->setObjectName(QStringLiteral("pictureSlot"));
        // Grid position comes from the index. Slot 4 is in column 1, row 1, at (30 + side, 30 +
        // side).
        slot->setFrame(QRectF(15 + (side + 15) * (i % 3), 15 + (side + 15) * (i / 3), side, side));
        // The tag is the slot's index, which tapLoop and the remove button read.
        slot->setTag(i);
        slot->setTapAction([this](CircleTapImageView *tapped) { tapLoop(tapped); });
        auto *remove = new ui::Button(QRectF(side - 25, 0, 25, 25), slot);
        remove->setObjectName(QStringLiteral("removePicture"));
        remove->setImage(ui::Image::named(QStringLiteral("rm_btn")));
        // The tag is read at click time, so it always names the slot's current picture.
        remove->addTarget(this, [this, slot](ui::Button *) { rmBtnClick(slot->tag()); });
        m_imgViewArray << slot;
    }
    loadCircleData();
    reloadImgViewDatas();
    m_textView->becomeFirstResponder();
    viewContent()->setIsAutoSetInset(false);
}

void WriteTopicVc::addNVRightBtn()
{
    // The send button sits at the right end of the navigation bar, below the status bar.
    auto *send =
        new ui::Button(QRectF(nvView()->width() - 44, ui::Application::statusBarHeight(), 44, 44), nvView());
    send->setObjectName(QStringLiteral("sendTopicBtn"));
    send->setImage(ui::Image::named(QStringLiteral("icon_sendmessage_send")));
    send->addTarget(this, [this](ui::Button *) { sendBtnClick(); });
}

void WriteTopicVc::loadCircleData()
{
    m_circleArray = JoinedCircles::models();
    // With no joined circles the choice is -1, and currentCircleModel then returns null.
    m_currentCircle = m_circleArray.isEmpty() ? -1 : 0;
}

void WriteTopicVc::reloadImgViewDatas()
{
    if (!m_imgBgView)
        return;
    // Slots out of the area wait on a hidden shelf.
    for (CircleTapImageView *slot : std::as_const(m_imgViewArray)) {
        slot->hide();
        slot->setParent(m_slotShelf);
    }
    const int count = int(m_imageDictArray.size());
    // Slots 0 to count - 1 show pictures and slot count is the add slot. With 3 pictures, slots 0
    // to 3 are placed. Once count reaches the number of slots, no add slot remains.
    for (int i = 0; i < m_imgViewArray.size() && i <= count; ++i) {
        CircleTapImageView *slot = m_imgViewArray.at(i);
        auto *remove = slot->findChild<ui::Button *>(QStringLiteral("removePicture"));
        if (i < count) {
            slot->setImage(ui::Image::fromData(m_imageDictArray.at(i).imgData));
            slot->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
            remove->setViewHidden(false);
        } else {
            slot->setImage(ui::Image::named(QStringLiteral("addImage")));
            slot->setContentMode(ui::ImageView::ContentMode::ScaleToFill);
            remove->setViewHidden(true);
        }
        m_imgBgView->addSubview(slot);
        slot->show();
    }
    kit::KQView::autoAdaptSubViews(m_imgBgView);
    // The image area gets 15 extra below its content. The top block is then fitted around it and
    // set again so the table takes its new height.
    m_imgBgView->setFrame(QRectF(0, 130, kit::screenWidth(), m_imgBgView->height() + 15));
    kit::KQView::autoAdaptSubViews(m_topBgView);
    m_bodyListView->setTableHeaderView(m_topBgView);
    m_bodyListView->reloadData();
}

void WriteTopicVc::tapLoop(CircleTapImageView *slot)
{
    m_textView->resignFirstResponder();
    const int index = slot->tag();
    const int count = int(m_imageDictArray.size());
    // The add slot's tag equals the picture count and opens the camera and album sheet. A higher
    // tag is not a shown slot.
    if (index == count) {
        auto *sheet = new ui::ActionSheet(QString(), this, QStringLiteral("取消"), QStringLiteral("相机"),
                                          {QStringLiteral("相册")});
        sheet->show();
        return;
    }
    if (index > count)
        return;
    // The full-size browser opens at the tapped picture, over all the pictures.
    auto *browser = new kit::ShowBigView(ui::Application::screenBounds());
    QList<kit::ShowBigViewModel> models;
    for (const WriteTopicVcModel &picture : std::as_const(m_imageDictArray)) {
        kit::ShowBigViewModel model;
        model.setBigImage(ui::Image::fromData(picture.imgData));
        models << model;
    }
    browser->setCurrentNum(index);
    browser->setModels(models);
    view()->addSubview(browser);
}

void WriteTopicVc::rmBtnClick(int index)
{
    // Uploads report back by index into m_imageDictArray, so removal is refused while a send is
    // under way.
    if (m_sendState != SendState::Idle || index < 0 || index >= m_imageDictArray.size())
        return;
    m_imageDictArray.removeAt(index);
    reloadImgViewDatas();
}

void WriteTopicVc::actionSheetClickedButtonAtIndex(ui::ActionSheet *actionSheet, int buttonIndex)
{
    // This machine has no camera: "相机" (the destructive button, index 0) says so.
    if (buttonIndex == actionSheet->destructiveButtonIndex()) {
        kit::CameraUnavailable::toast();
        return;
    }
    // Cancel, or no room left, opens nothing.
    if (buttonIndex == actionSheet->cancelButtonIndex() || pickerMaximum() == 0)
        return;
    // The picker is limited to the slots still free.
    auto *picker = new ui::PhotoPicker(pickerMaximum());
    picker->setDidFinishPicking([this](const QList<ui::PhotoPicker::Photo> &photos) {
        QList<QImage> pictures;
        for (const ui::PhotoPicker::Photo &photo : photos)
            pictures << photo.image;
        imagePickerControllerDidSelectAssets(pictures);
    });
    m_photoPicker = picker;
    presentViewController(picker, true);
}

void WriteTopicVc::imagePickerControllerDidSelectAssets(const QList<QImage> &pictures)
{
    // The count is cut to the current maximum again in case more pictures became pending since the
    // picker opened.
    const QList<QImage> taken = pictures.mid(0, pickerMaximum());
    if (taken.isEmpty())
        return;
    // Pending is counted before preparation starts, so pickerMaximum and sendBtnClick see these
    // pictures at once.
    m_pendingPictures += int(taken.size());
    const QSize screen = ui::Application::screenBounds().size().toSize();
    // Prepared off the main thread; each result keeps its place in the order chosen, and the list is
    // extended on the main thread once every earlier picture is in.
    const int first = m_preparedSerial;
    m_preparedSerial += int(taken.size());
    for (int i = 0; i < taken.size(); ++i) {
        const int serial = first + i;
        // Fitted into the screen, never enlarged.
        const QImage &picture = taken.at(i);
        QSize box = kit::PicturePrep::fittedSize(picture.size(), screen);
        // A fitted size wider than the picture would enlarge it, so the picture keeps its own
        // size.
        if (box.width() > picture.width())
            box = picture.size();
        kit::PicturePrep::prepareAsync(picture, box, this,
                                       [this, serial](const kit::PicturePrep::Result &result) {
                                           // Results may arrive in any order, so each one is
                                           // parked under its serial.
                                           m_prepared.insert(serial, result);
                                           appendPreparedPictures();
                                       });
    }
}

void WriteTopicVc::appendPreparedPictures()
{
    // Appends without gaps from m_appendedSerial. If serial 1 arrives before 0, it waits in
    // m_prepared until 0 is in, and then both go in order.
    while (m_prepared.contains(m_appendedSerial)) {
        const kit::PicturePrep::Result result = m_prepared.take(m_appendedSerial++);
        // Every result taken counts as done, including failed ones.
        m_pendingPictures = qMax(0, m_pendingPictures - 1);
        // Failed or empty results, and any beyond kMaxPictures, are dropped.
        if (result.ok && !result.bytes.isEmpty() && m_imageDictArray.size() < kMaxPictures) {
            WriteTopicVcModel model;
            model.imgData = result.bytes;
            model.encoding = result.encoding;
            model.key = kit::PictureKey::withCounter(++g_pictureCounter, result.encoding);
            m_imageDictArray << model;
        }
    }
    // The grid is redrawn only once nothing is pending, and a send waiting in Preparing continues
    // then.
    if (m_pendingPictures > 0)
        return;
    reloadImgViewDatas();
    if (m_sendState == SendState::Preparing)
        uploadMissingPictures();
}

QImage WriteTopicVc::scaleToSize(const QImage &image, const QSizeF &size)
{
    if (image.isNull() || size.isEmpty())
        return image;
    const qreal w = image.width();
    const qreal h = image.height();
    QSizeF fitted;
    // Fits the image inside size and keeps its aspect. A 2000×1000 image into 500×500 gives
    // 500×250. A result wider than the image returns the image unscaled.
    if (size.width() / size.height() > w / h)
        fitted = QSizeF(size.height() * w / h, size.height());
    else
        fitted = QSizeF(size.width(), size.width() * h / w);
    if (fitted.width() > w)
        return image;
    return image.scaled(fitted.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void WriteTopicVc::circleBtnClick()
{
    auto *select = new SelectCircleVc;
    select->setDelegate(this);
    select->setBodyDatas(m_circleArray);
    if (const CircleSelectModel *current = currentCircleModel())
        select->setCurrentModel(*current);
    navigationController()->pushViewController(select, true);
}

void WriteTopicVc::selectCircleVc(SelectCircleVc *vc, const CircleSelectModel &selectModel)
{
    Q_UNUSED(vc);
    for (int i = 0; i < m_circleArray.size(); ++i) {
        // The circle is matched by postKey. With duplicate keys the last match wins, and with no
        // match the choice stays as it was.
        if (m_circleArray.at(i).postKey == selectModel.postKey)
            m_currentCircle = i;
    }
    // Reloaded so the section header shows the chosen circle.
    m_bodyListView->reloadData();
}

void WriteTopicVc::sendBtnClick()
{
    if (m_sendState != SendState::Idle)
        return;
    m_textView->resignFirstResponder();
    // Nothing to send: no text, no pictures and none pending.
    if (m_textView->text().trimmed().isEmpty() && m_imageDictArray.isEmpty() && m_pendingPictures == 0)
        return;
    if (!CircleLoginGate::requireLogin(this))
        return;
    // The mask goes up before any wait, and endSending or Closing takes it down.
    showMaskViewtoParentView(view());
    if (m_pendingPictures > 0) {
        // The album pictures are sent with the topic: wait until they are ready.
        m_sendState = SendState::Preparing;
        return;
    }
    uploadMissingPictures();
}

void WriteTopicVc::uploadMissingPictures()
{
    if (m_textView->text().trimmed().isEmpty() && m_imageDictArray.isEmpty()) {
        endSending(QString()); // none of the awaited pictures could be prepared
        return;
    }
    QList<int> missing;
    // Pictures stored in an earlier attempt keep isPostSucceed and are not uploaded again.
    for (int i = 0; i < m_imageDictArray.size(); ++i) {
        if (!m_imageDictArray.at(i).isPostSucceed)
            missing << i;
    }
    if (missing.isEmpty()) {
        postDataToNet();
        return;
    }
    m_sendState = SendState::Uploading;
    // The number of uploads still to answer; uploadFinished counts it down.
    m_currentPostNum = int(missing.size());
    QList<kit::PictureUploads::Picture> pictures;
    for (int index : missing)
        pictures.append({index, m_imageDictArray.at(index).imgData, m_imageDictArray.at(index).key});
    // The uploads die with this screen, which aborts them.
    auto *uploads = new kit::PictureUploads(this);
    uploads->setUploadEnded([this](int index, bool stored) { uploadFinished(index, stored); });
    // The uploader deletes itself once it has finished.
    uploads->setFinished([uploads](bool) { uploads->deleteLater(); });
    uploads->start(pictures);
}

void WriteTopicVc::uploadFinished(int index, bool stored)
{
    // Answers that arrive after the send has left Uploading are ignored.
    if (m_sendState != SendState::Uploading)
        return;
    m_currentPostNum = qMax(0, m_currentPostNum - 1);
    if (index >= 0 && index < m_imageDictArray.size()) {
        WriteTopicVcModel &picture = m_imageDictArray[index];
        if (stored)
            picture.isPostSucceed = true;
        else // the store may hold the bytes under the old key (only the answer was lost) and refuses it again
            picture.key = kit::PictureKey::withCounter(++g_pictureCounter, picture.encoding);
    }
    if (m_currentPostNum > 0)
        return;
    // Runs once every upload has answered. Any picture not stored ends the send with a retry
    // toast, and the stored ones stay marked for the next try.
    for (const WriteTopicVcModel &picture : std::as_const(m_imageDictArray)) {
        if (!picture.isPostSucceed) {
            endSending(QStringLiteral("图片上传失败，请重试"));
            return;
        }
    }
    postDataToNet();
}

void WriteTopicVc::endSending(const QString &message)
{
    m_sendState = SendState::Idle;
    removeMaskView();
    if (!message.isEmpty())
        kit::KQToastView::showText(message);
}

void WriteTopicVc::postDataToNet()
{
    m_sendState = SendState::Posting;
    // circleId stays empty when no circle is chosen.
    std::optional<QString> circleId;
    if (const CircleSelectModel *circle = currentCircleModel())
        circleId = circle->postKey;
    QStringList keys;
    for (const WriteTopicVcModel &picture : std::as_const(m_imageDictArray))
        keys << picture.key;
    CircleTopicsApi::createTopic(*downLoadTools(), m_textView->text().trimmed(), circleId, keys, *this,
                                 [this](const kit::ApiOutcome &result) {
                                     if (!result.value) {
                                         endSending(QString());
                                         kit::toastApiFailure(result.reply, {QStringLiteral("网络连接失败"),
                                                                             QStringLiteral("数据出错")});
                                         return;
                                     }
                                     // Closing keeps sendBtnClick and rmBtnClick refusing during
                                     // the 500 ms before the screen is left.
                                     m_sendState = SendState::Closing;
                                     removeMaskView();
                                     foundation::Timer::singleShot(500, this, [this] { pullToLastVc(); });
                                 });
}

int WriteTopicVc::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    // A single empty row of height 0. The table is there for its header view and the circle
    // section header.
    return 1;
}

ui::TableViewCell *WriteTopicVc::cellForRowAtIndexPath(ui::TableView *tableView,
                                                       const ui::IndexPath &indexPath)
{
    Q_UNUSED(indexPath);
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("empty"));
    // A reused cell is taken if there is one; otherwise a new cell is made with the same
    // identifier.
    return cell ? cell : new ui::TableViewCell(ui::TableViewCell::Style::Default, QStringLiteral("empty"));
}

qreal WriteTopicVc::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    return 0;
}

qreal WriteTopicVc::heightForHeaderInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return 49;
}

QWidget *WriteTopicVc::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(section);
    const qreal width = tableView->width();
    auto *button = new ui::Button(QRectF(0, 0, width, 49));
    button->setObjectName(QStringLiteral("circleBtn"));
    button->addTarget(this, [this](ui::Button *) { circleBtnClick(); });
    // The white band starts 2 below the top of the button, leaving a 2-high strip uncovered.
    auto *band = new ui::View(QRectF(0, 2, width, 47), button);
    band->setBackgroundColor(Qt::white);
    // The band ignores touches, so a tap anywhere on it reaches the button.
    band->setUserInteractionEnabled(false);
    band->setAttribute(Qt::WA_TransparentForMouseEvents);
    const CircleSelectModel *circle = currentCircleModel();
    auto *logo = new ui::ImageView(QRectF(15, 16, 15, 15), band);
    if (circle)
        ui::ImageViewLoading::setImageWithUrl(logo, foundation::ImageAddress::url(circle->iconUrl));
    auto *title = new ui::Label(QRectF(30, 0, 200, 49), band);
    title->setObjectName(QStringLiteral("circleTitle"));
    // With no circle chosen, the title is empty and no logo is loaded.
    title->setText(circle ? circle->title : QString());
    title->setFont(ui::Font::systemFont(15));
    title->setTextColor(kit::palette::textDark());
    auto *arrow = new ui::ImageView(QRectF(width - 30, 17, 15, 15), band);
    arrow->setImage(ui::Image::named(QStringLiteral("rightArrow")));
    return button;
}

void WriteTopicVc::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    Q_UNUSED(scrollView);
    // Dragging closes the keyboard.
    if (m_textView)
        m_textView->resignFirstResponder();
}

} // namespace velunto::circles
