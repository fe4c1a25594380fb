#pragma once

#include "kit/screens/KQBaseViewContrller.h"
#include "kit/widgets/KQTextView.h"

#include "kit/media/PicturePrep.h"
#include "platform/ui/views/Button.h"

#include <QImage>
#include <QList>
#include <QPointer>

namespace velunto::usercentre {

// The feedback form: up to 200 characters (UTF-16 units) sent with the device's generic model and up to
// three optional pictures; the server's answer shows as a toast and the form closes after a success.
// Pictures are uploaded to the object store first, each under its own key; the form is posted only once
// every picture is stored, and a failed upload keeps text and pictures so a resend uploads what is missing.
class ReguestVC : public kit::KQBaseViewContrller
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 200;
    static constexpr int kMaxPictures = 3;

    explicit ReguestVC(QObject *parent = nullptr);

    kit::KQTextView *textView() const { return m_textView; }
    ui::Label *textCountLabel() const { return m_textCountLabel; }
    // The pictures attached, fitted to the screen, in the panel's order.
    QList<QImage> imageArray() const;
    // The picture slots (objectName "imageButton") and their remove buttons ("removeButton").
    QList<ui::Button *> imageButtons() const { return m_imageButtons; }
    QList<ui::Button *> removeButtons() const { return m_removeButtons; }

    void BtmBtnClick();

protected:
    void viewDidLoad() override;

private:
    void addTextView();
    void addBtmBtn();
    void addImagePanel();
    void layoutImagePanel();
    void imageButtonClick(int index);
    void removeImage(int index);
    void picturesPicked(const QList<QImage> &pictures);
    void uploadMissingImages();
    void postDataToNet();
    bool shouldChangeText(int location, int length, const QString &replacement);

    QPointer<kit::KQTextView> m_textView;
    QPointer<ui::Label> m_textCountLabel;
    struct Picture
    {
        int id = 0;
        bool ready = false; // prepared for upload
        kit::PicturePrep::Result prepared;
        QString key; // set once the store holds the picture
    };

    QList<Picture> m_imageArray;
    QList<ui::Button *> m_imageButtons;
    QList<ui::Button *> m_removeButtons;
    int m_nextPictureId = 0;
    int m_preparing = 0;
    bool m_sending = false;
    bool m_done = false;
};

} // namespace velunto::usercentre
