#pragma once

#include "CircleSelectModel.h"
#include "SelectCircleVcDelegate.h"
#include "WriteTopicVcModel.h"

#include "kit/media/PicturePrep.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/widgets/KQTextView.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/ActionSheetDelegate.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

namespace velunto::kit {
class KQTextView;
}

namespace velunto::circles {

class CircleTapImageView;

// "发布帖子": a text, up to six pictures and the circle to post in. Sending waits for the pictures still
// being prepared, stores the pictures not yet stored (a failed one under a fresh key next time), then posts
// the topic; one send runs at a time, and the screen closes half a second after the topic is accepted.
class WriteTopicVc : public kit::KQBaseViewContrller,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public ui::ActionSheetDelegate,
                     public SelectCircleVcDelegate
{
    Q_OBJECT
public:
    static constexpr int kMaxPictures = 6;
    // Preparing: a send waits for album pictures still being prepared.
    enum class SendState { Idle, Preparing, Uploading, Posting, Closing };

    explicit WriteTopicVc(QObject *parent = nullptr);
    ~WriteTopicVc() override;

    const QList<WriteTopicVcModel> &imageDictArray() const { return m_imageDictArray; }
    QList<CircleTapImageView *> imgViewArray() const { return m_imgViewArray; }
    int currentPostNum() const { return m_currentPostNum; }
    const QList<CircleSelectModel> &circleArray() const { return m_circleArray; }
    const CircleSelectModel *currentCircleModel() const;
    SendState sendState() const { return m_sendState; }
    kit::KQTextView *textView() const { return m_textView; }
    // The album picker while it is presented.
    ui::ViewController *photoPicker() const { return m_photoPicker; }
    // Pictures still being prepared.
    int pendingPictures() const { return m_pendingPictures; }
    // How many more pictures the picker may offer.
    int pickerMaximum() const;

    void loadCircleData();
    void reloadImgViewDatas();
    void tapLoop(CircleTapImageView *slot);
    void rmBtnClick(int index);
    void circleBtnClick();
    void sendBtnClick();
    void postDataToNet();
    // The pictures picked from the album, in the order chosen: prepared off the main thread and appended
    // here in that order.
    void imagePickerControllerDidSelectAssets(const QList<QImage> &pictures);

    // Fits a picture into `size` (never enlarging it), at scale 1.
    static QImage scaleToSize(const QImage &image, const QSizeF &size);

    // ui::TableViewDataSource
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView,
                                             const ui::IndexPath &indexPath) override;
    // ui::TableViewDelegate
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    // ui::ActionSheetDelegate
    void actionSheetClickedButtonAtIndex(ui::ActionSheet *actionSheet, int buttonIndex) override;
    // SelectCircleVcDelegate
    void selectCircleVc(SelectCircleVc *vc, const CircleSelectModel &selectModel) override;

protected:
    void viewDidLoad() override;
    void addNVRightBtn() override;

private:
    void uploadMissingPictures();
    void uploadFinished(int index, bool stored);
    void endSending(const QString &message);
    void appendPreparedPictures();

    QList<WriteTopicVcModel> m_imageDictArray;
    QList<CircleTapImageView *> m_imgViewArray;
    int m_currentPostNum = 0;
    QList<CircleSelectModel> m_circleArray;
    int m_currentCircle = -1;
    SendState m_sendState = SendState::Idle;
    int m_pendingPictures = 0;
    // Prepared pictures by their place in the order chosen, until every earlier one is in.
    QHash<int, kit::PicturePrep::Result> m_prepared;
    int m_preparedSerial = 0;
    int m_appendedSerial = 0;
    QPointer<ui::ViewController> m_photoPicker;
    QPointer<kit::KQTextView> m_textView;
    QPointer<ui::View> m_topBgView;
    QPointer<ui::View> m_imgBgView;
    QPointer<ui::View> m_slotShelf;
    QPointer<ui::TableView> m_bodyListView;
};

} // namespace velunto::circles
