#include "PerfectInforVC.h"

#include "AccountForm.h"
#include "BottomSelectView.h"
#include "ModifyUserInforVC.h"
#include "SingleDatePickerView.h"
#include "kit/DefaultsKeys.h"
#include "kit/KQScrollView.h"
#include "kit/KQToastView.h"
#include "kit/PictureKey.h"
#include "kit/PicturePrep.h"
#include "kit/Settings.h"
#include "kit/ShellHooks.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ObjectStoreClient.h"
#include "platform/ui/containers/Application.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::account {

namespace {

const QString kNetworkFailed = QStringLiteral("网络连接失败");
const QString kServerDataError = QStringLiteral("服务器数据出错");
const QString kUnset = QStringLiteral("请选择");
const QStringList kNameKeys{QStringLiteral("state"), QStringLiteral("city"), QStringLiteral("area")};
const QStringList kChildKeys{QStringLiteral("cities"), QStringLiteral("areas")};

constexpr int kLibraryIndex = 1;
constexpr qreal kGap = 19;
constexpr qreal kRowHeight = 49;
constexpr qreal kAvatarRowHeight = 84;
constexpr qreal kAvatarSide = 65;
constexpr qreal kArrowSide = 15;
constexpr qreal kIdentityHeight = 30;

QColor titleColor()
{
    return QColor(48, 48, 48);
}

QColor valueColor()
{
    return QColor(153, 153, 153, 187);
}

QColor lineColor()
{
    return QColor(228, 228, 228);
}

// The first of `keys` that `item` holds, else an empty string.
QString firstHeld(const QVariantMap &item, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (item.contains(key))
            return key;
    }
    return QString();
}

QVariantList areaList()
{
    const std::optional<QVariant> list =
        foundation::PropertyList::readFile(QStringLiteral(":/lists/area.plist"));
    return list ? foundation::listValue(*list) : QVariantList();
}

// Lets a tap on what a row shows reach the row.
void passTaps(QWidget *view)
{
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

const QList<PerfectInforVC::Identity> PerfectInforVC::kIdentities{
    {QStringLiteral("学生"), QStringLiteral("1")},
    {QStringLiteral("上班族"), QStringLiteral("2")},
    {QStringLiteral("自由职业"), QStringLiteral("3")},
    {QStringLiteral("个体经营"), QStringLiteral("4")},
};

PerfectInforVC::PerfectInforVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("完善信息"));
    setIsSHowBack(true);
}

PerfectInforVC::~PerfectInforVC() = default;

QVariantList PerfectInforVC::showAreaList()
{
    if (!m_showAreaList)
        m_showAreaList = ModifyUserInforVC::loadShowList(areaList(), kNameKeys, kChildKeys);
    return *m_showAreaList;
}

ui::View *PerfectInforVC::addRow(const QString &name, const QString &title, qreal y, qreal height, bool arrow,
                                 const std::function<void()> &tapped)
{
    const qreal w = ui::Application::screenBounds().width();
    auto *row = new ui::Button(QRectF(0, y, w, height));
    row->setObjectName(name);
    row->setBackgroundColor(Qt::white);
    if (tapped)
        connect(row, &ui::Button::clicked, this, tapped);
    // A row taller than its title (the identity choices below it) keeps the title in a row's height.
    auto *label = new ui::Label(QRectF(16, 0, 100, arrow || tapped ? height : qMin(height, kRowHeight)), row);
    label->setText(title);
    label->setFont(ui::Font::systemFont(17));
    label->setTextColor(titleColor());
    passTaps(label);
    if (arrow) {
        auto *rightArrow =
            new ui::ImageView(QRectF(w - 31, (height - kArrowSide) / 2, kArrowSide, kArrowSide), row);
        rightArrow->setImage(ui::Image::named(QStringLiteral("rightArrow")));
        passTaps(rightArrow);
    }
    viewContent()->addMySubView(row);
    return row;
}

ui::Label *PerfectInforVC::addValueLabel(ui::View *row, const QString &name)
{
    const qreal arrowX = row->width() - 31;
    auto *label = new ui::Label(QRectF(116, 0, arrowX - 116 - 10, row->height()), row);
    label->setObjectName(name);
    label->setFont(ui::Font::systemFont(14));
    label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    passTaps(label);
    showValue(label, QString());
    return label;
}

void PerfectInforVC::showValue(ui::Label *label, const QString &value)
{
    if (!label)
        return;
    label->setText(value.isEmpty() ? kUnset : value);
    label->setTextColor(value.isEmpty() ? QColor(200, 200, 200) : valueColor());
}

void PerfectInforVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    kit::KQScrollView *content = viewContent();
    content->setBackgroundColor(QColor(245, 245, 245));
    const qreal w = ui::Application::screenBounds().width();
    qreal y = kGap;

    ui::View *avatarRow = addRow(QStringLiteral("avatarRow"), QStringLiteral("头像"), y, kAvatarRowHeight,
                                 true, [this] { avatarBtnClick(); });
    auto *avatar = new ui::ImageView(
        QRectF(w - 31 - 81, (kAvatarRowHeight - kAvatarSide) / 2, kAvatarSide, kAvatarSide), avatarRow);
    avatar->setObjectName(QStringLiteral("bodyImgView"));
    avatar->setCornerRadius(kAvatarSide / 2);
    avatar->setClipsToBounds(true);
    avatar->setImage(ui::Image::named(QStringLiteral("usericon")));
    passTaps(avatar);
    m_bodyImgView = avatar;
    y += kAvatarRowHeight + kGap;

    ui::View *sexRow = addRow(QStringLiteral("sexRow"), QStringLiteral("性别"), y, kRowHeight, false, {});
    auto *sexBtn = new ui::Button(QRectF(w - 16 - 60, (kRowHeight - 30) / 2, 60, 30), sexRow);
    sexBtn->setObjectName(QStringLiteral("sexBtn"));
    connect(sexBtn, &ui::Button::clicked, this, &PerfectInforVC::sexBtnClick);
    m_sexBtn = sexBtn;
    updateSex();
    content->addMySubView(AccountForm::hairline(QRectF(18, y + kRowHeight - 1, w - 36, 1)));
    y += kRowHeight;

    ui::View *areaRow = addRow(QStringLiteral("areaRow"), QStringLiteral("地区"), y, kRowHeight, true,
                               [this] { areaBtnClick(); });
    m_areaLabel = addValueLabel(areaRow, QStringLiteral("areaLabel"));
    content->addMySubView(AccountForm::hairline(QRectF(18, y + kRowHeight - 1, w - 36, 1)));
    y += kRowHeight;

    ui::View *birthdayRow = addRow(QStringLiteral("birthdayRow"), QStringLiteral("生日"), y, kRowHeight, true,
                                   [this] { birthdayBtnClick(); });
    m_birthdayLabel = addValueLabel(birthdayRow, QStringLiteral("birthdayLabel"));
    y += kRowHeight + kGap;

    const qreal identityHeight = kRowHeight + kIdentityHeight + 15;
    ui::View *identityRow =
        addRow(QStringLiteral("identityRow"), QStringLiteral("职业"), y, identityHeight, false, {});
    const qreal spacing = 10;
    const qreal buttonWidth = (w - 32 - spacing * (kIdentities.size() - 1)) / kIdentities.size();
    for (int index = 0; index < kIdentities.size(); ++index) {
        auto *button = new ui::Button(
            QRectF(16 + index * (buttonWidth + spacing), kRowHeight, buttonWidth, kIdentityHeight),
            identityRow);
        button->setObjectName(QStringLiteral("identityBtn"));
        button->setTag(index);
        button->setTitle(kIdentities[index].title);
        button->titleLabel()->setFont(ui::Font::systemFont(14));
        button->setCornerRadius(kIdentityHeight / 2);
        connect(button, &ui::Button::clicked, this, [this, index] { identityBtnClick(index); });
        m_identityBtns.append(button);
    }
    updateIdentity();
    y += identityHeight + 30;

    ui::Button *submit = AccountForm::blueButton(QRectF(20, y, w - 40, 40), QStringLiteral("提交"), 15, 5);
    submit->setObjectName(QStringLiteral("submitBtn"));
    connect(submit, &ui::Button::clicked, this, &PerfectInforVC::submitBtnClick);
    content->addMySubView(submit);
}

void PerfectInforVC::updateSex()
{
    if (!m_sexBtn)
        return;
    const bool woman = m_sex == QLatin1String("W");
    m_sexBtn->setImage(ui::Image::named(woman ? QStringLiteral("sex_woman") : QStringLiteral("sex_man")));
    m_sexBtn->setAccessibleName(woman ? QStringLiteral("女") : QStringLiteral("男"));
}

void PerfectInforVC::updateIdentity()
{
    for (int index = 0; index < m_identityBtns.size(); ++index) {
        ui::Button *button = m_identityBtns[index];
        if (!button)
            continue;
        const bool chosen = m_identity && *m_identity == kIdentities[index].code;
        button->setSelected(chosen);
        button->setBackgroundColor(chosen ? QColor(48, 193, 220) : QColor(Qt::white));
        button->setBorder(1, chosen ? QColor(48, 193, 220) : lineColor());
        button->setTitleColor(chosen ? QColor(Qt::white) : QColor(102, 102, 102));
    }
}

void PerfectInforVC::sexBtnClick()
{
    m_sex = m_sex == QLatin1String("W") ? QStringLiteral("M") : QStringLiteral("W");
    updateSex();
}

void PerfectInforVC::identityBtnClick(int index)
{
    if (index < 0 || index >= kIdentities.size())
        return;
    m_identity = kIdentities[index].code;
    updateIdentity();
}

void PerfectInforVC::areaBtnClick()
{
    resignSubViews(view());
    auto *sheet = new BottomSelectView(kAreaSheetHeight);
    sheet->setDataSource(showAreaList());
    sheet->setDelegate(this);
    sheet->show();
}

void PerfectInforVC::bottomSelectViewHadSelectNums(const QList<int> &selectNums, BottomSelectView *bottomView)
{
    Q_UNUSED(bottomView);
    QVariantList items = areaList();
    QStringList names;
    std::optional<QString> code;
    for (int index : selectNums) {
        if (index < 0 || index >= items.size())
            break;
        const QVariantMap item = foundation::mapValue(items[index]);
        const QString nameKey = firstHeld(item, kNameKeys);
        if (!nameKey.isEmpty()) {
            names.append(foundation::stringValue(item, nameKey));
            code = foundation::stringValue(item, QStringLiteral("num"));
        }
        items = foundation::listValue(item, firstHeld(item, kChildKeys));
    }
    if (!code)
        return;
    m_location = code;
    m_locationText = names.join(QLatin1Char('/'));
    showValue(m_areaLabel, m_locationText);
}

void PerfectInforVC::birthdayBtnClick()
{
    resignSubViews(view());
    auto *picker = new SingleDatePickerView;
    picker->setDelegate(this);
    if (m_birthday)
        picker->datePicker()->setDate(*m_birthday);
    picker->show();
}

void PerfectInforVC::singleDatePickerViewSelectData(const QDate &date,
                                                    SingleDatePickerView *doubleDatPickView)
{
    Q_UNUSED(doubleDatPickView);
    if (!date.isValid())
        return;
    m_birthday = date;
    showValue(m_birthdayLabel,
              foundation::DateFormat::format(date.startOfDay(), QStringLiteral("yyyy-MM-dd")));
}

void PerfectInforVC::avatarBtnClick()
{
    auto *sheet = new ui::ActionSheet(QString(), this, QStringLiteral("取消"), QStringLiteral("相机"),
                                      {QStringLiteral("相册")});
    sheet->show();
}

void PerfectInforVC::actionSheetClickedButtonAtIndex(ui::ActionSheet *actionSheet, int buttonIndex)
{
    Q_UNUSED(actionSheet);
    // There is no camera here: "相机" does nothing, as on a phone without one.
    if (buttonIndex == kLibraryIndex)
        openPhotoLibrary();
}

void PerfectInforVC::openPhotoLibrary()
{
    ui::Window *window = ui::Window::keyWindow();
    ui::ViewController *root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    auto *picker = new ui::PhotoPicker(1);
    const QPointer<PerfectInforVC> self(this);
    picker->setDidFinishPicking([self](const QList<ui::PhotoPicker::Photo> &photos) {
        if (self && !photos.isEmpty() && !photos.first().image.isNull())
            self->didFinishPickingImage(photos.first().image);
    });
    root->topOfPresentationChain()->presentViewController(picker, false);
}

void PerfectInforVC::didFinishPickingImage(const QImage &image)
{
    const int pick = ++m_pickCount;
    kit::PicturePrep::prepareAsync(
        image, QSize(int(kAvatarBox), int(kAvatarBox)), this,
        [this, pick](const kit::PicturePrep::Result &prepared) {
            // A later pick replaces this one.
            if (pick != m_pickCount)
                return;
            if (!prepared.ok) {
                kit::KQToastView::showText(kNetworkFailed);
                return;
            }
            m_avatar.reset();
            m_avatarBytes = prepared.bytes;
            if (m_bodyImgView)
                m_bodyImgView->setImage(ui::Image(prepared.image));
            uploadAvatar();
        },
        true);
}

void PerfectInforVC::uploadAvatar()
{
    if (m_avatarBytes.isEmpty() || m_uploading)
        return;
    m_uploading = true;
    const int pick = m_pickCount;
    auto &defaults = foundation::UserDefaults::standard();
    // Each try goes under a fresh key: the store never takes a key twice.
    const QString key = kit::PictureKey::forUser(defaults.stringForKey(kit::keys::kId));
    auto *upload = new net::ObjectStoreClient(this);
    upload->put(
        m_avatarBytes, key, defaults.stringForKey(kit::keys::kQiniuToken), {},
        [this, upload, key, pick](const net::ObjectStoreClient::Result &stored) {
            upload->deleteLater();
            m_uploading = false;
            if (pick != m_pickCount) {
                // A newer picture came meanwhile: it goes up now.
                uploadAvatar();
                return;
            }
            if (!stored.ok) {
                m_submitAfterUpload = false;
                kit::KQToastView::showText(kNetworkFailed);
                return;
            }
            m_avatar = key;
            if (m_submitAfterUpload) {
                m_submitAfterUpload = false;
                post();
            }
        },
        false);
}

void PerfectInforVC::submitBtnClick()
{
    if (hasRequestWithTag(0) || m_submitAfterUpload)
        return;
    resignSubViews(view());
    // Nothing is sent while the picked avatar is not stored: it goes up first (again, after a failure).
    if (!m_avatarBytes.isEmpty() && !m_avatar) {
        m_submitAfterUpload = true;
        uploadAvatar();
        return;
    }
    post();
}

void PerfectInforVC::post()
{
    QVariantMap form{{QStringLiteral("sex"), m_sex}};
    const QString token = kit::storedAccessToken();
    if (!token.isEmpty())
        form.insert(kit::keys::kAccessToken, token);
    if (m_avatar)
        form.insert(kit::keys::kAvatar, *m_avatar);
    if (m_location)
        form.insert(QStringLiteral("location"), *m_location);
    if (m_identity)
        form.insert(QStringLiteral("identity"), *m_identity);
    if (m_birthday)
        form.insert(QStringLiteral("birthday"),
                    foundation::DateFormat::format(m_birthday->startOfDay(), QStringLiteral("yyyy-MM-dd")));
    getDataWithUrl(QStringLiteral("/User/Perfect?"), form, {}, 0);
}

void PerfectInforVC::getDataSucceedWidthRequest(net::FormRequest *request, const QVariant &data)
{
    Q_UNUSED(request);
    if (data.typeId() != QMetaType::QVariantMap) {
        kit::KQToastView::showText(kServerDataError);
        return;
    }
    const QVariantMap reply = data.toMap();
    if (!foundation::boolValue(reply, QStringLiteral("status"))) {
        kit::KQToastView::showText(AccountForm::refusalText(data));
        return;
    }
    const QVariantList results = foundation::listValue(reply, QStringLiteral("data"));
    kit::KQToastView::showText(
        foundation::stringValue(foundation::mapValue(results.value(0)), QStringLiteral("result")));
    if (m_avatar)
        foundation::UserDefaults::standard().setObject(kit::keys::kAvatar, *m_avatar);
    foundation::Timer::singleShot(kBackDelayMs, this, [this] { pullToLastVc(); });
}

void PerfectInforVC::getDataFailed(net::FormRequest *request)
{
    Q_UNUSED(request);
    kit::KQToastView::showText(kNetworkFailed);
}

void PerfectInforVC::pullToLastVc()
{
    cancelAllHttp();
    kit::ShellHooks::shared().settabBarRootVC();
}

} // namespace velunto::account
