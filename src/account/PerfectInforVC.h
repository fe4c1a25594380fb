#pragma once

#include "BottomSelectViewDelegate.h"
#include "SingleDatePickerViewDelegate.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "platform/ui/views/ActionSheetDelegate.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>

namespace velunto::ui {
class ImageView;
class Label;
} // namespace velunto::ui

namespace velunto::account {

// "完善信息", the profile filled in at once: an avatar (from the photo library, cut square and stored in the
// object store), the sex, the area (on a bottom choice sheet), the birthday (on a bottom date picker) and
// the identity, sent together with "提交". Going back leaves for a new tab bar.
class PerfectInforVC : public kit::KQBaseViewContrller,
                       public ui::ActionSheetDelegate,
                       public BottomSelectViewDelegate,
                       public SingleDatePickerViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kAvatarBox = 240;
    static constexpr qreal kAreaSheetHeight = 300;
    static constexpr int kBackDelayMs = 500;

    struct Identity
    {
        QString title;
        QString code;
    };
    static const QList<Identity> kIdentities;

    explicit PerfectInforVC(QObject *parent = nullptr);
    ~PerfectInforVC() override;

    QString sex() const { return m_sex; }
    std::optional<QString> location() const { return m_location; }
    QString locationText() const { return m_locationText; }
    std::optional<QString> identity() const { return m_identity; }
    std::optional<QDate> birthday() const { return m_birthday; }
    std::optional<QString> avatar() const { return m_avatar; }
    QVariantList showAreaList();

    // The rows' actions.
    void avatarBtnClick();
    void sexBtnClick();
    void areaBtnClick();
    void birthdayBtnClick();
    void identityBtnClick(int index);
    void submitBtnClick();
    // Continues with a picture picked for the avatar.
    void didFinishPickingImage(const QImage &image);

    // Leaves for a new tab bar.
    void pullToLastVc() override;

    // ui::ActionSheetDelegate
    void actionSheetClickedButtonAtIndex(ui::ActionSheet *actionSheet, int buttonIndex) override;
    // BottomSelectViewDelegate
    void bottomSelectViewHadSelectNums(const QList<int> &selectNums, BottomSelectView *bottomView) override;
    // SingleDatePickerViewDelegate
    void singleDatePickerViewSelectData(const QDate &date, SingleDatePickerView *doubleDatPickView) override;

protected:
    void viewDidLoad() override;

private:
    ui::View *addRow(const QString &name, const QString &title, qreal y, qreal height, bool arrow,
                     const std::function<void()> &tapped);
    ui::Label *addValueLabel(ui::View *row, const QString &name);
    void showValue(ui::Label *label, const QString &value);
    void updateSex();
    void updateIdentity();
    void uploadAvatar();
    void post();

    QString m_sex = QStringLiteral("M");
    std::optional<QString> m_location;
    QString m_locationText;
    std::optional<QString> m_identity;
    std::optional<QDate> m_birthday;
    // The stored avatar's key, once the picked picture is in the object store.
    std::optional<QString> m_avatar;
    QByteArray m_avatarBytes;
    int m_pickCount = 0;
    bool m_uploading = false;
    bool m_submitAfterUpload = false;
    std::optional<QVariantList> m_showAreaList;

    QPointer<ui::ImageView> m_bodyImgView;
    QPointer<ui::Button> m_sexBtn;
    QPointer<ui::Label> m_areaLabel;
    QPointer<ui::Label> m_birthdayLabel;
    QList<QPointer<ui::Button>> m_identityBtns;
};

} // namespace velunto::account
