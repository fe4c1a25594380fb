#pragma once

#include "kit/media/PictureKey.h"
#include "kit/screens/KQBaseViewContrller.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

namespace velunto::ui {
class ImageView;
}

namespace velunto::kit {
class ProgressBtn;
}

namespace velunto::tasks {

// The report of an "upload_image" step as a form: a row per text the step asks for (a one-line field or a
// multi-line view, filled with what the user handed in before) and a section of six picture slots, the
// earlier pictures first. The proof form (PostReportNewVC) adds picking, removing and sending; the read-only
// report (PassReportDetailVc) only shows.
class ReportFormVc : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    static constexpr int kMaxImages = 6;
    // Tags that tie the parts of the form together.
    static constexpr int kInputTag = 3532;
    static constexpr int kSlotTag = 2135;
    static constexpr int kRemoveTag = 1294;

    enum class UploadState { NotUploaded, Uploading, Uploaded };
    // One picture of the list: an earlier one (an address on the image CDN) or one picked here (its bytes),
    // always under its picture key. The upload state belongs to the picture and moves with it.
    struct Entry
    {
        int id = 0;
        QString key;
        QUrl url; // earlier pictures
        QByteArray bytes;
        QImage image;
        kit::PictureKey::Encoding encoding = kit::PictureKey::Encoding::Png;
        bool ready = true; // false while a picked picture is being prepared
        UploadState state = UploadState::NotUploaded;
        qreal progress = 0;

        bool isNew() const { return !url.isValid(); }
    };

    explicit ReportFormVc(QObject *parent = nullptr);

    // Set by the opener before the screen is shown.
    QString stepId;
    // The fewest pictures a report needs (0: the step asks for none).
    int minCount = 0;
    // The texts the step asks for: a list of {key, inputType, prompt}.
    QVariant collectUserInfos;
    // What the user handed in before: the texts under their keys and `imagePath`, keys joined by "|".
    QVariantMap userData;

    // The text inputs in layout order (text fields and text views), each remembering its key (property
    // "key").
    QList<QWidget *> viewArray() const;
    const QList<Entry> &imageArray() const { return m_imageArray; }
    QList<kit::ProgressBtn *> slotButtons() const { return m_slotButtons; }
    QList<ui::ImageView *> imageViewArray() const { return m_imageViewArray; }
    QList<ui::Button *> rmbtnArray() const { return m_rmbtnArray; }
    ui::View *imageSection() const { return m_imageSection; }

    // The text of an input.
    static QString textOf(const QWidget *input);

protected:
    void viewDidLoad() override;

    // Whether the form takes input and sends (false for the read-only report).
    virtual bool isEditable() const { return true; }
    virtual void imageBtnClick(int index) { Q_UNUSED(index); }
    virtual void rmBtnClick(int index) { Q_UNUSED(index); }
    virtual void addBtmBtn() {}

    void addHeaderViews();
    QWidget *addTextField(const QString &placeholder, const QString &text);
    QWidget *addTextView(const QString &placeholder, const QString &text);
    void addImageViews();
    // Redraws the six slots from the picture list.
    void reLoadImages();

    // The bottom of the last element laid out in the content.
    qreal contentBottom() const { return m_contentBottom; }
    void setContentBottom(qreal bottom) { m_contentBottom = bottom; }

    QList<Entry> m_imageArray;
    int m_nextEntryId = 0;

private:
    void addRow(ui::View *row, bool multiLine);
    void addEarlierImages();

    QList<QPointer<QWidget>> m_viewArray;
    QList<kit::ProgressBtn *> m_slotButtons;
    QList<ui::ImageView *> m_imageViewArray;
    QList<ui::Button *> m_rmbtnArray;
    QPointer<ui::View> m_imageSection;
    qreal m_contentBottom = 0;
    bool m_hasRows = false;
};

} // namespace velunto::tasks
