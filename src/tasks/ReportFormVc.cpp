/*
 * Builds the report form in viewDidLoad in a fixed order: the text rows from collectUserInfos,
 * then the six-slot picture section below them (when pictures are asked for, or the form is
 * read-only), then the subclass's bottom button, then the earlier pictures from userData. Finally
 * reLoadImages draws the slots. Layout runs on m_contentBottom: each row or section is placed
 * under the last one and moves it down. m_imageArray is the only source the slots are drawn from,
 * so subclasses change it and call reLoadImages again.
 */
#include "ReportFormVc.h"

#include "kit/screens/ScreenMetrics.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/KQLabel.h"
#include "kit/widgets/KQTextField.h"
#include "kit/widgets/KQTextView.h"
#include "kit/widgets/KQView.h"
#include "kit/widgets/Palette.h"
#include "kit/widgets/ProgressBtn.h"
#include "platform/foundation/ImageAddress.h"
#include "platform/foundation/Json.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/web/ImageViewLoading.h"

namespace velunto::tasks {

namespace {

// Row heights in points for one-line fields and multi-line views.
constexpr qreal kOneLineHeight = 40;
constexpr qreal kMultiLineHeight = 100;

// The add picture as a QImage at scale 2, used as the loader's placeholder.
QImage addImagePicture()
{
    return ui::Image::named(QStringLiteral("addImage")).toImage(2);
}

} // namespace

ReportFormVc::ReportFormVc(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("提交报告"));
}

QList<QWidget *> ReportFormVc::viewArray() const
{
    QList<QWidget *> inputs;
    // Entries are guarded pointers; an input that has been destroyed reads as null and is left
    // out.
    for (const QPointer<QWidget> &input : m_viewArray) {
        if (input)
            inputs.append(input);
    }
    return inputs;
}

QString ReportFormVc::textOf(const QWidget *input)
{
    // Only text fields and text views carry text; any other widget, or null, gives an empty
    // string.
    if (const auto *field = qobject_cast<const ui::TextField *>(input))
        return field->text();
    if (const auto *textView = qobject_cast<const kit::KQTextView *>(input))
        return textView->text();
    return {};
}

void ReportFormVc::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    viewContent()->setIsAutoSetInset(true);
    viewContent()->setBackgroundColor(kit::palette::background());
    nvTitleLabel()->setText(QStringLiteral("提交报告"));
    // Cleared so that loading the view again does not keep entries from before.
    m_imageArray.clear();
    addHeaderViews();
    // An editable form with minCount 0 gets no slots; reLoadImages then returns at once because
    // m_slotButtons is empty.
    if (minCount > 0 || !isEditable())
        addImageViews();
    addBtmBtn();
    // Earlier pictures are listed even when no section exists, so they stay in m_imageArray.
    addEarlierImages();
    reLoadImages();
}

// One row per text the step asks for: "input" a one-line field, "textarea" a multi-line view, anything
// else nothing. Rows stack with a 0.5-point line of the background between them.
void ReportFormVc::addHeaderViews()
{
    // A value that is not a list converts to an empty list, which gives no rows.
    for (const QVariant &item : collectUserInfos.toList()) {
        const QVariantMap entry = item.toMap();
        const QString key = foundation::stringValue(entry, QStringLiteral("key"));
        const QString inputType = foundation::stringValue(entry, QStringLiteral("inputType"));
        const QString prompt = foundation::stringValue(entry, QStringLiteral("prompt"));
        // Prefilled from userData under the same key; a missing key gives an empty text.
        const QString text = foundation::stringValue(userData, key);
        QWidget *input = nullptr;
        if (inputType == QLatin1String("input"))
            input = addTextField(prompt, text);
        else if (inputType == QLatin1String("textarea"))
            input = addTextView(prompt, text);
        if (!input)
            continue;
        // The key stays on the widget so its text can be paired with its key later.
        input->setProperty("key", key);
        if (!isEditable())
            static_cast<ui::View *>(input)->setUserInteractionEnabled(false);
        m_viewArray.append(input);
    }
}

void ReportFormVc::addRow(ui::View *row, bool multiLine)
{
    // The first row starts at 12 (one-line) or 0.5 (multi-line). Each later row starts 0.5 below
    // the previous bottom, so the background shows as a thin line between rows. Example: a first
    // one-line row spans 12 to 52, and the next starts at 52.5.
    const qreal y = m_hasRows ? m_contentBottom + 0.5 : (multiLine ? 0.5 : 12);
    row->setFrame(QRectF(QPointF(0, y), row->frame().size()));
    viewContent()->addMySubView(row);
    m_hasRows = true;
    m_contentBottom = row->frame().bottom();
}

QWidget *ReportFormVc::addTextField(const QString &placeholder, const QString &text)
{
    const qreal w = viewContent()->width();
    auto *row = new ui::View(QRectF(0, 0, w, kOneLineHeight));
    row->setBackgroundColor(Qt::white);
    ui::TextField *field =
        kit::KQTextField::TextFieldFrame(QRectF(10, 0, w - 20, kOneLineHeight), kit::palette::textDark(),
                                         ui::Font::systemFont(15), placeholder, 0, QColor());
    field->setObjectName(QStringLiteral("reportField"));
    field->setTag(kInputTag);
    field->setText(text);
    row->addSubview(field);
    addRow(row, false);
    return field;
}

QWidget *ReportFormVc::addTextView(const QString &placeholder, const QString &text)
{
    const qreal w = viewContent()->width();
    auto *row = new ui::View(QRectF(0, 0, w, kMultiLineHeight));
    row->setBackgroundColor(Qt::white);
    auto *textView = new kit::KQTextView(QRectF(10, 0, w - 20, kMultiLineHeight));
    textView->setObjectName(QStringLiteral("reportTextView"));
    textView->setTag(kInputTag);
    textView->setPlaceholder(placeholder);
    textView->setText(text);
    row->addSubview(textView);
    addRow(row, true);
    return textView;
}

// The caption and six slots in two rows of three, each slot with a remove button on its top-right corner.
void ReportFormVc::addImageViews()
{
    const qreal w = viewContent()->width();
    // Three slots with four 30-point gaps make 120. Example: a screen width of 375 gives side 85,
    // with columns at x 30, 145 and 260.
    const qreal side = (kit::screenWidth() - 120) / 3;
    // The height starts at 0; autoAdaptSubViews grows it to fit the slots, and 20 is added below.
    auto *section = new ui::View(QRectF(0, m_contentBottom + 10, w, 0));
    section->setObjectName(QStringLiteral("imageSection"));
    section->setBackgroundColor(Qt::white);
    ui::Label *caption =
        kit::KQLabel::labelFrame(QRectF(10, 10, 150, 20), ui::Font::systemFont(13), kit::palette::textDark(),
                                 QStringLiteral("添加照片(最少%1张)").arg(minCount));
    caption->setObjectName(QStringLiteral("imageCaption"));
    section->addSubview(caption);
    for (int i = 0; i < kMaxImages; ++i) {
        const int row = i / 3;
        const int column = i % 3;
        // Row 0 sits at y 40, under the caption (which spans y 10 to 30); row 1 sits one side plus
        // a 30-point gap lower.
        const QRectF frame(30 + column * (side + 30), 40 + row * (side + 30), side, side);
        auto *slot = new kit::ProgressBtn(frame);
        slot->setObjectName(QStringLiteral("imageSlot"));
        slot->setTag(kSlotTag + i);
        // The handler gets the slot index, not an entry id.
        slot->addTarget(this, [this, i](ui::Button *) { imageBtnClick(i); });
        auto *imageView = new ui::ImageView(slot->bounds());
        imageView->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
        imageView->setClipsToBounds(true);
        imageView->setUserInteractionEnabled(false);
        slot->addSubview(imageView);
        // Lowered under the slot's other subviews so they are drawn on top of the picture.
        imageView->lower();
        section->addSubview(slot);
        m_slotButtons.append(slot);
        m_imageViewArray.append(imageView);
    }
    // Only the editable form has remove buttons, so m_rmbtnArray is empty in the read-only report.
    if (isEditable()) {
        for (int i = 0; i < kMaxImages; ++i) {
            const QRectF slot = m_slotButtons.at(i)->frame();
            const ui::Image picture = ui::Image::named(QStringLiteral("rm_btn"));
            ui::Button *remove = kit::KQButton::buttonFrame(
                QRectF(slot.x() + side - 15, slot.y() - 15, 30, 30), picture, picture);
            remove->setObjectName(QStringLiteral("removeImage"));
            remove->setTag(kRemoveTag + i);
            // Stays hidden until reLoadImages shows a ready picture in this slot.
            remove->setViewHidden(true);
            remove->addTarget(this, [this, i](ui::Button *) { rmBtnClick(i); });
            section->addSubview(remove);
            m_rmbtnArray.append(remove);
        }
    }
    kit::KQView::autoAdaptSubViews(section);
    section->setFrame(QRectF(section->frame().topLeft(), QSizeF(w, section->frame().height() + 20)));
    viewContent()->addMySubView(section);
    m_imageSection = section;
    // Later elements are placed below the section.
    m_contentBottom = section->frame().bottom();
}

// The earlier pictures, in the order of `imagePath`; empty parts name no picture and a value that is not
// a text is no list.
void ReportFormVc::addEarlierImages()
{
    const QVariant path = userData.value(QStringLiteral("imagePath"));
    // A missing value, or one that is not a string, adds no pictures.
    if (path.typeId() != QMetaType::QString)
        return;
    // Example: "a||b|" gives two entries, a and b.
    for (const QString &key : path.toString().split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        Entry entry;
        // Ids count up from m_nextEntryId; pictures picked later take ids from the same counter.
        entry.id = ++m_nextEntryId;
        entry.key = key;
        entry.url = foundation::ImageAddress::url(key);
        // An address that does not parse becomes about:invalid, which is still a valid QUrl, so
        // isNew() stays false and the entry counts as an earlier picture whose load fails.
        if (!entry.url.isValid())
            entry.url = QUrl(QStringLiteral("about:invalid"));
        m_imageArray.append(entry);
    }
}

void ReportFormVc::reLoadImages()
{
    // Without a section there is nothing to draw.
    if (m_slotButtons.isEmpty())
        return;
    // The read-only report never shows the add picture, not even while a picture loads.
    const QImage placeholder = isEditable() ? addImagePicture() : QImage();
    // The read-only form clears both the shown image and the loader placeholder.
    const ui::Image shownPlaceholder =
        isEditable() ? ui::Image::named(QStringLiteral("addImage")) : ui::Image();
    // Only the first six entries are drawn. Example: with count 2, slots 0 and 1 show pictures,
    // slot 2 keeps the add picture when editable, and slots 3 to 5 are cleared; with count 6 or
    // more there is no add slot.
    const qsizetype count = m_imageArray.size();
    for (int i = 0; i < kMaxImages; ++i) {
        ui::ImageView *imageView = m_imageViewArray.at(i);
        kit::ProgressBtn *slot = m_slotButtons.at(i);
        // value(i) gives null when the form has no remove buttons.
        ui::Button *remove = m_rmbtnArray.value(i);
        // Cancelling any earlier load stops a late reply for the slot's previous picture from
        // overwriting this one.
        net::ImageLoader::shared().cancel(imageView);
        imageView->setImage(shownPlaceholder);
        if (i < count) {
            const Entry &entry = m_imageArray.at(i);
            if (!entry.isNew()) {
                // The guarded pointer drops the reply if the view is gone by then.
                QPointer<ui::ImageView> target(imageView);
                net::ImageLoader::shared().load(
                    entry.url, imageView, placeholder,
                    [target](const QImage &image) {
                        if (target)
                            target->setImage(ui::Image(image));
                    },
                    {}, [imageView] { return ui::ImageViewLoading::decodeBox(imageView); });
            } else {
                // A picked picture still being prepared shows an empty slot.
                imageView->setImage(entry.ready ? ui::Image(entry.image) : ui::Image());
            }
            // Removing is offered only once a picture is ready.
            if (remove)
                remove->setViewHidden(!entry.ready);
            // An upload in progress shows its fraction; a stored picture shows full progress, and
            // one not uploaded shows none.
            if (entry.state == UploadState::Uploading) {
                slot->setIsStartUpLoad(true);
                slot->setProgress(entry.progress);
            } else {
                slot->setProgress(entry.state == UploadState::Uploaded ? 1 : 0);
                slot->setIsStartUpLoad(false);
            }
            continue;
        }
        // The add slot shows the add picture (not in the read-only report); slots after it are empty.
        if (i > count || !isEditable())
            imageView->setImage(ui::Image());
        // Slots without a picture never offer removing.
        if (remove)
            remove->setViewHidden(true);
        slot->setProgress(0);
        slot->setIsStartUpLoad(false);
    }
}

} // namespace velunto::tasks
