/*
 * Lays out a fixed form for completing a profile: avatar, sex, area, birthday and identity rows
 * from top to bottom in the scroll content, with a submit button under them. Each choice is kept
 * in a member until submit, so nothing is sent when a choice changes. A picked avatar is prepared
 * and uploaded to the object store at once, and a submit waits for that upload when its key is not
 * yet known. A successful submit shows the server's message, stores the avatar key and, after a
 * delay, switches to the tab bar root.
 */
#include "PerfectInforVC.h"

#include "AccountApi.h"
#include "AccountForm.h"
#include "AvatarSource.h"
#include "BottomSelectView.h"
#include "ChoiceTree.h"
#include "ModifyUserInforVC.h"
#include "SingleDatePickerView.h"
#include "kit/media/PictureKey.h"
#include "kit/media/PicturePrep.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/screens/KQScrollView.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/widgets/KQToastView.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ObjectStoreClient.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace velunto::account {

namespace {

// Shown in the unset colour while a value label has nothing to show.
const QString kUnset = QStringLiteral("请选择");

// Layout in points: kGap separates groups, rows are 49 tall except the 84-point avatar row, and
// the identity buttons are 30 tall.
constexpr qreal kGap = 19;
constexpr qreal kRowHeight = 49;
constexpr qreal kAvatarRowHeight = 84;
constexpr qreal kAvatarSide = 65;
constexpr qreal kArrowSide = 15;
constexpr qreal kIdentityHeight = 30;

// Read from the resources on every call; showAreaList caches only the display tree built from it.
QVariantList areaList()
{
    const std::optional<QVariant> list =
        foundation::PropertyList::readFile(QStringLiteral(":/lists/area.plist"));
    return list ? foundation::listValue(*list) : QVariantList();
}

// Lets a tap on what a row shows reach the row.
void passTaps(QWidget *view)
{
    // A row's children ignore the mouse, so a click on the title, arrow, value or picture lands on
    // the row's button.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

// Button order and tags follow this list; the code, not the title, is what post sends.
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
    // The tree keeps one item per areaList entry, in order, so the indices the sheet returns also
    // index the freshly read areaList in bottomSelectViewHadSelectNums.
    if (!m_showAreaList)
        m_showAreaList = ModifyUserInforVC::loadShowList(areaList(), ChoiceTree::kAreaNameKeys,
                                                         ChoiceTree::kAreaChildKeys);
    return *m_showAreaList;
}

ui::View *PerfectInforVC::addRow(const QString &name, const QString &title, qreal y, qreal height, bool arrow,
                                 const std::function<void()> &tapped)
{
    const qreal w = kit::screenWidth();
    // Each row is a full-width button, so the whole row is the tap target; a row without a tapped
    // handler is left unconnected and ignores clicks. For example, the 94-point identity row has
    // neither an arrow nor a handler, so its title gets only the top 49 points.
    auto *row = new ui::Button(QRectF(0, y, w, height));
    row->setObjectName(name);
    row->setBackgroundColor(Qt::white);
    if (tapped)
        connect(row, &ui::Button::clicked, this, tapped);
    // A row taller than its title (the identity choices below it) keeps the title in a row's height.
    auto *label = new ui::Label(QRectF(16, 0, 100, arrow || tapped ? height : qMin(height, kRowHeight)), row);
    label->setText(title);
    label->setFont(ui::Font::systemFont(17));
    label->setTextColor(kit::palette::textDark());
    passTaps(label);
    if (arrow) {
        // The arrow sits 31 points from the right edge, vertically centred in the row.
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
    // The value spans from x 116 to 10 points before the arrow, for example 116 to 334 on a
    // 375-point row, and is right-aligned.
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
    // A label not yet made is ignored.
    if (!label)
        return;
    // An empty value shows the placeholder in the unset colour; anything else shows in the value
    // colour.
    label->setText(value.isEmpty() ? kUnset : value);
    label->setTextColor(value.isEmpty() ? kit::palette::profileUnset() : kit::palette::profileValue());
}

void PerfectInforVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    kit::KQScrollView *content = viewContent();
    content->setBackgroundColor(kit::palette::background());
    const qreal w = kit::screenWidth();
    // y moves down as each row is added: the avatar row at 19, sex at 122, area at 171, birthday
    // at 220, identity at 288 and the submit button at 412.
    qreal y = kGap;

    ui::View *avatarRow = addRow(QStringLiteral("avatarRow"), QStringLiteral("头像"), y, kAvatarRowHeight,
                                 true, [this] { avatarBtnClick(); });
    // The round picture is 65 points, 112 from the right edge and centred in the 84-point row; it
    // shows the default icon until a pick is prepared.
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
    // The sex row itself has no handler; only this button toggles the value.
    auto *sexBtn = new ui::Button(QRectF(w - 16 - 60, (kRowHeight - 30) / 2, 60, 30), sexRow);
    sexBtn->setObjectName(QStringLiteral("sexBtn"));
    connect(sexBtn, &ui::Button::clicked, this, &PerfectInforVC::sexBtnClick);
    m_sexBtn = sexBtn;
    updateSex();
    // Hairlines sit on the bottom point of the sex and area rows, inset 18 points on each side;
    // the birthday row ends its group and gets the gap instead.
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

    // A 49-point title band, the 30-point buttons, and 15 points below them.
    const qreal identityHeight = kRowHeight + kIdentityHeight + 15;
    ui::View *identityRow =
        addRow(QStringLiteral("identityRow"), QStringLiteral("职业"), y, identityHeight, false, {});
    const qreal spacing = 10;
    // The four buttons share the width less the 16-point margins and 10-point gaps, for example
    // (375 - 32 - 30) / 4 = 78.25 each on a 375-point screen.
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
        // The index is captured, so the handler knows which code to take.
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
    // Only W shows the woman picture and name; any other value shows the man's.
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
        // At most one button is chosen: the one whose code equals m_identity, and none while it is
        // unset.
        const bool chosen = m_identity && *m_identity == kIdentities[index].code;
        button->setSelected(chosen);
        button->setBackgroundColor(chosen ? kit::palette::brand() : QColor(Qt::white));
        button->setBorder(1, chosen ? kit::palette::brand() : kit::palette::line());
        button->setTitleColor(chosen ? QColor(Qt::white) : kit::palette::textGrey());
    }
}

void PerfectInforVC::sexBtnClick()
{
    // W goes to M, and anything else goes to W.
    m_sex = m_sex == QLatin1String("W") ? QStringLiteral("M") : QStringLiteral("W");
    updateSex();
}

void PerfectInforVC::identityBtnClick(int index)
{
    // Indices outside kIdentities are ignored.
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
    const ChoiceTree::Area area = ChoiceTree::areaAt(areaList(), selectNums);
    // A path that resolves to no code changes nothing.
    if (!area.code)
        return;
    m_location = area.code;
    // The label shows every level's name, for example names A and B show as A/B, while only the
    // code is sent.
    m_locationText = area.names.join(QLatin1Char('/'));
    showValue(m_areaLabel, m_locationText);
}

void PerfectInforVC::birthdayBtnClick()
{
    resignSubViews(view());
    auto *picker = new SingleDatePickerView;
    picker->setDelegate(this);
    // A birthday already chosen preselects the picker.
    if (m_birthday)
        picker->datePicker()->setDate(*m_birthday);
    picker->show();
}

void PerfectInforVC::singleDatePickerViewSelectData(const QDate &date,
                                                    SingleDatePickerView *doubleDatPickView)
{
    Q_UNUSED(doubleDatPickView);
    // An invalid date leaves the birthday as it was.
    if (!date.isValid())
        return;
    m_birthday = date;
    showValue(m_birthdayLabel,
              foundation::DateFormat::format(date.startOfDay(), QStringLiteral("yyyy-MM-dd")));
}

void PerfectInforVC::avatarBtnClick()
{
    AvatarSource::showSheet(this);
}

void PerfectInforVC::actionSheetClickedButtonAtIndex(ui::ActionSheet *actionSheet, int buttonIndex)
{
    Q_UNUSED(actionSheet);
    AvatarSource::sheetClicked(buttonIndex, this,
                               [this](const QImage &image) { didFinishPickingImage(image); });
}

void PerfectInforVC::didFinishPickingImage(const QImage &image)
{
    // Every pick increases the counter; callbacks compare their own copy with it to tell whether a
    // newer pick has come since.
    const int pick = ++m_pickCount;
    kit::PicturePrep::prepareAsync(
        image, QSize(int(kAvatarBox), int(kAvatarBox)), this,
        [this, pick](const kit::PicturePrep::Result &prepared) {
            // A later pick replaces this one.
            if (pick != m_pickCount)
                return;
            if (!prepared.ok) {
                kit::toastApiFailure(kit::ApiReply::networkFailed());
                return;
            }
            // The key of any earlier upload is dropped, so a submit cannot send the previous
            // picture; the new bytes are kept for retries.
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
    // Without bytes there is nothing to send. While one upload is running, a second is not
    // started; the running upload's completion picks up any newer bytes.
    if (m_avatarBytes.isEmpty() || m_uploading)
        return;
    m_uploading = true;
    // Records which pick these bytes belong to.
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
            // The finished upload was for an older pick, so its key is discarded and the current
            // bytes go up; a waiting submit stays waiting.
            if (pick != m_pickCount) {
                // A newer picture came meanwhile: it goes up now.
                uploadAvatar();
                return;
            }
            if (!stored.ok) {
                // A failed upload cancels the waiting submit so the button works again; the bytes
                // stay, so the next submit retries.
                m_submitAfterUpload = false;
                kit::toastApiFailure(kit::ApiReply::networkFailed());
                return;
            }
            m_avatar = key;
            // A submit pressed while the upload was pending is completed now that the key exists.
            if (m_submitAfterUpload) {
                m_submitAfterUpload = false;
                post();
            }
        },
        false);
}

void PerfectInforVC::submitBtnClick()
{
    // Ignored while a request tagged 0 is still out or while a submit already waits for the
    // upload.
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
    // sex is always sent; avatar, location, identity and birthday are sent only once chosen, the
    // birthday as yyyy-MM-dd.
    QVariantMap form{{QStringLiteral("sex"), m_sex}};
    if (m_avatar)
        form.insert(kit::keys::kAvatar, *m_avatar);
    if (m_location)
        form.insert(QStringLiteral("location"), *m_location);
    if (m_identity)
        form.insert(QStringLiteral("identity"), *m_identity);
    if (m_birthday)
        form.insert(QStringLiteral("birthday"),
                    foundation::DateFormat::format(m_birthday->startOfDay(), QStringLiteral("yyyy-MM-dd")));
    AccountApi::submitProfile(*this, form, [this](const ResultReply &saved) {
        // toastApiFailure reports whether the reply was a failure and has already shown it; in
        // that case nothing is stored and the screen stays.
        if (kit::toastApiFailure(saved.reply))
            return;
        // On success, the returned text is shown, the avatar key is stored in the defaults, and
        // the screen leaves after kBackDelayMs.
        kit::KQToastView::showText(saved.value.value_or(QString()));
        if (m_avatar)
            foundation::UserDefaults::standard().setObject(kit::keys::kAvatar, *m_avatar);
        foundation::Timer::singleShot(kBackDelayMs, this, [this] { pullToLastVc(); });
    });
}

void PerfectInforVC::pullToLastVc()
{
    // Outstanding requests are cancelled before the shell replaces the root with the tab bar.
    cancelAllHttp();
    kit::ShellHooks::shared().settabBarRootVC();
}

} // namespace velunto::account
