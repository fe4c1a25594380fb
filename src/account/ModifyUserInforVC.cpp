/*
 * Shows the signed-in user's profile as a table of four sections built once by modelArray, fills
 * it from the fetched record, and sends each change as soon as it is made. A row's position,
 * section * 100 + row, picks what a tap opens and travels as the picker's tag, so the picker's
 * answer finds its row again. An edit sets a row's subTitle and pending postValue. postDataToNet
 * then sends every pending value at once and, from the answer, either records the shown values as
 * accepted or puts refused rows back. The avatar takes its own path: the picture is prepared,
 * uploaded to the object store under a key, saved, and then posted as the row's value.
 */
#include "ModifyUserInforVC.h"

#include "AccountApi.h"
#include "AvatarSource.h"
#include "ChoiceTree.h"
#include "ModifyNickNameVc.h"
#include "ModifyUserCell.h"
#include "SelectInforVC.h"
#include "kit/media/PictureKey.h"
#include "kit/media/PicturePrep.h"
#include "kit/requests/ApiFailureToast.h"
#include "kit/requests/DownLoadTools.h"
#include "kit/screens/KQScrollView.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/HeaderRereshView.h"
#include "kit/widgets/KQToastView.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ObjectStoreClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/ActionSheet.h"

namespace velunto::account {

namespace {

// Field under which the age, identity and area list items keep the code the server stores, as
// opposed to the title the row shows.
const QString kIdKey = QStringLiteral("idKey");

// Picker tags are row positions (section * 100 + row): 200 is section 2 row 0, 301 is section 3
// row 1. didSelectRowAtIndexPath switches on the same numbers and selectInforVCHadSelectNums
// splits them back into section and row.
constexpr int kSexTag = 200;
constexpr int kAgeTag = 201;
constexpr int kIdentityTag = 300;
constexpr int kAreaTag = 301;

// What this screen tells of a request that did not do what was asked: a refusal by its message as it
// stands, everything else by the usual toast.
void toastProfileFailure(const kit::ApiReply &reply)
{
    // Answered means the server replied, so its own message is shown; transport failures get the
    // shared wording instead.
    if (reply.isAnswered())
        kit::KQToastView::showText(reply.errMessage());
    else
        kit::toastApiFailure(reply);
}

// The value of `item` under `key` when present and not null.
std::optional<QString> presentText(const QVariantMap &item, const QString &key)
{
    // A key mapped to a null value counts the same as a missing key, so fillRows leaves the row's
    // text as it was in both cases.
    const auto found = item.constFind(key);
    if (found == item.constEnd() || found->isNull())
        return std::nullopt;
    return foundation::stringValue(*found);
}

} // namespace

ModifyUserInforVC::ModifyUserInforVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("完善信息"));
}

ModifyUserInforVC::~ModifyUserInforVC() = default;

QList<QList<ModifyUserItemModel>> &ModifyUserInforVC::modelArray()
{
    // Built on the first call and kept, so edits made to rows survive table reloads; every other
    // method reaches the rows through here. The last row of each section has isLastOne set. The
    // area row shows the record's locationWriting text but posts under location.
    if (!m_modelArray) {
        using M = ModifyUserItemModel;
        ModifyUserItemModel avatar(QStringLiteral("大头贴"), QStringLiteral("avatar"),
                                   QStringLiteral("avatar"), M::kPictureStyle, 84, true);
        // The avatar row starts with the picture already held for the user, so it shows before the
        // record arrives.
        avatar.logoImg = kit::KQUser::share()->logoImg();
        m_modelArray = QList<QList<M>>{
            {M(QStringLiteral("昵称"), QStringLiteral("nick_name"), QStringLiteral("nick_name"),
               M::kTextStyle, 49, true)},
            {avatar},
            {M(QStringLiteral("性别"), QStringLiteral("sex"), QStringLiteral("sex"), M::kTextStyle, 49,
               false),
             M(QStringLiteral("年龄"), QStringLiteral("age_block"), QStringLiteral("age_block"),
               M::kTextStyle, 49, true)},
            {M(QStringLiteral("职业"), QStringLiteral("identity"), QStringLiteral("identity"), M::kTextStyle,
               49, false),
             M(QStringLiteral("地区"), QStringLiteral("locationWriting"), QStringLiteral("location"),
               M::kTextStyle, 49, true)},
        };
    }
    return *m_modelArray;
}

QVariantList ModifyUserInforVC::readList(const QString &name)
{
    // Lists come from the application's resources; a missing or unreadable file gives an empty
    // list rather than an error.
    const std::optional<QVariant> list =
        foundation::PropertyList::readFile(QStringLiteral(":/lists/%1.plist").arg(name));
    return list ? foundation::listValue(*list) : QVariantList();
}

QVariantList ModifyUserInforVC::sexList()
{
    // Index 0 is 男 and index 1 is 女; selectInforVCHadSelectNums turns the picked title back into M
    // or W.
    if (!m_sexList)
        m_sexList = QVariantList{QVariantMap{{ChoiceTree::kTitleKey, QStringLiteral("男")}},
                                 QVariantMap{{ChoiceTree::kTitleKey, QStringLiteral("女")}}};
    return *m_sexList;
}

QVariantList ModifyUserInforVC::birthList()
{
    // Each list is read at most once; an empty result is cached too, so a missing file is not read
    // again.
    if (!m_birthList)
        m_birthList = readList(QStringLiteral("BirthDayInfor"));
    return *m_birthList;
}

QVariantList ModifyUserInforVC::identifyList()
{
    if (!m_identifyList)
        m_identifyList = readList(QStringLiteral("UserIdentity"));
    return *m_identifyList;
}

QVariantList ModifyUserInforVC::areaList()
{
    if (!m_areaList)
        m_areaList = readList(QStringLiteral("area"));
    return *m_areaList;
}

QVariantList ModifyUserInforVC::showAreaList()
{
    // loadShowList keeps one output item per input item in the same order, so the indices picked
    // in the shown tree also index areaList, which ChoiceTree::areaAt resolves.
    if (!m_showAreaList)
        m_showAreaList = loadShowList(areaList(), ChoiceTree::kAreaNameKeys, ChoiceTree::kAreaChildKeys);
    return *m_showAreaList;
}

QVariantList ModifyUserInforVC::loadShowList(const QVariantList &list, const QStringList &titleKeyArray,
                                             const QStringList &andBodKeyArray)
{
    // Every source item yields exactly one output item, even one with no title key (an empty map),
    // which keeps positions aligned with the source list.
    QVariantList tree;
    for (const QVariant &value : list) {
        const QVariantMap source = foundation::mapValue(value);
        QVariantMap item;
        const QString titleKey = ChoiceTree::firstHeld(source, titleKeyArray);
        if (!titleKey.isEmpty())
            item.insert(ChoiceTree::kTitleKey, foundation::stringValue(source, titleKey));
        // Children are attached only when the list under the first held child key is non-empty, so
        // that item becomes a leaf otherwise; recursion goes as deep as the source nests.
        const QString bodyKey = ChoiceTree::firstHeld(source, andBodKeyArray);
        if (!bodyKey.isEmpty()) {
            const QVariantList children = foundation::listValue(source, bodyKey);
            if (!children.isEmpty())
                item.insert(ChoiceTree::kBodyKey, loadShowList(children, titleKeyArray, andBodKeyArray));
        }
        tree.append(item);
    }
    return tree;
}

void ModifyUserInforVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    kit::KQScrollView *content = viewContent();
    // The table fills the content area and this controller serves as both its data source and
    // delegate; loadUserData is called only after the table is in place.
    auto *table = new ui::TableView(QRectF(QPointF(0, 0), content->size()), ui::TableView::Style::Plain);
    table->setObjectName(QStringLiteral("bodyListView"));
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    content->addMySubView(table);
    m_bodyListView = table;
    loadUserData();
}

void ModifyUserInforVC::reloadTable()
{
    // m_bodyListView is a QPointer, so a reload after the table is gone does nothing.
    if (m_bodyListView)
        m_bodyListView->reloadData();
}

void ModifyUserInforVC::loadUserData()
{
    // The refresh header is shown after the request is issued and stopped first in the callback,
    // whatever the outcome. A network failure is silent, an unanswered reply gets the shared toast
    // and no reload, a true status fills the rows, and any other answered status toasts the
    // server's message; the last two both reload.
    AccountApi::fetchUserInfo(*downLoadTools(), *this, [this](const UserInfoReply &info) {
        kit::HeaderRereshView::share()->stopIfInView(view());
        // A lost request says nothing.
        if (info.reply.isNetworkFailure())
            return;
        if (!info.reply.isAnswered()) {
            kit::toastApiFailure(info.reply);
            return;
        }
        // A true status with no record fills from an empty map: the sex row then reads 男 and every
        // other row keeps its text.
        if (info.reply.isStatusTrue())
            fillRows(info.value.value_or(QVariantMap()));
        else
            toastProfileFailure(info.reply);
        reloadTable();
    });
    kit::HeaderRereshView::share()->showInView(viewContent());
}

void ModifyUserInforVC::fillRows(const QVariantMap &record)
{
    // Each kind of row reads the record its own way; whichever branch runs, acceptedSubTitle is
    // then set to the shown text, so a later refused change has this value to return to.
    for (QList<ModifyUserItemModel> &section : modelArray()) {
        for (ModifyUserItemModel &row : section) {
            if (row.showKey == QLatin1String("sex")) {
                // Only W reads as 女; M, any other code or a missing field show 男.
                row.subTitle = foundation::stringValue(record, row.showKey) == QLatin1String("W")
                                   ? QStringLiteral("女")
                                   : QStringLiteral("男");
            } else if (row.showKey == QLatin1String("identity")) {
                // The code is compared with each item's idKey only where that value is held as a
                // string. With several matches the last one wins, and with none the row keeps its
                // previous text.
                const std::optional<QString> code = presentText(record, row.showKey);
                for (const QVariant &value : identifyList()) {
                    const QVariantMap item = foundation::mapValue(value);
                    if (code && item.value(kIdKey).typeId() == QMetaType::QString &&
                        item.value(kIdKey) == *code)
                        row.subTitle = foundation::stringValue(item, ChoiceTree::kTitleKey);
                }
            } else if (row.showKey == QLatin1String("age_block")) {
                // The server keeps the bracket's code; the row shows its label.
                if (const std::optional<QString> code = presentText(record, row.showKey)) {
                    // If no bracket in birthList carries this code, the raw code stays as the
                    // row's text.
                    row.subTitle = *code;
                    for (const QVariant &value : birthList()) {
                        const QVariantMap item = foundation::mapValue(value);
                        if (foundation::stringValue(item, kIdKey) == *code)
                            row.subTitle = foundation::stringValue(item, ChoiceTree::kTitleKey);
                    }
                }
            } else if (const std::optional<QString> text = presentText(record, row.showKey)) {
                // The nickname, avatar and area rows land here; the area row reads
                // locationWriting, the others their own keys.
                row.subTitle = *text;
            }
            row.acceptedSubTitle = row.subTitle;
        }
    }
}

int ModifyUserInforVC::numberOfSections(ui::TableView *tableView)
{
    Q_UNUSED(tableView);
    return int(modelArray().size());
}

int ModifyUserInforVC::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    // Out-of-range sections report zero rows instead of indexing past the list.
    return section >= 0 && section < modelArray().size() ? int(modelArray()[section].size()) : 0;
}

ui::TableViewCell *ModifyUserInforVC::cellForRowAtIndexPath(ui::TableView *tableView,
                                                            const ui::IndexPath &indexPath)
{
    // Cells are reused under one identifier. A new one is made only when none is free, and either
    // way setModel gives it this row.
    auto *cell = static_cast<ModifyUserCell *>(
        tableView->dequeueReusableCellWithIdentifier(ModifyUserCell::kReuseIdentifier));
    if (!cell)
        cell = new ModifyUserCell;
    cell->setModel(modelArray()[indexPath.section()][indexPath.row()]);
    return cell;
}

qreal ModifyUserInforVC::heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    // 84 for the avatar row and 49 for the others, as set in modelArray.
    return modelArray()[indexPath.section()][indexPath.row()].cellHeight;
}

qreal ModifyUserInforVC::heightForHeaderInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    // Every section gets a 19-point transparent gap above it, which is the spacing between groups.
    return 19;
}

QWidget *ModifyUserInforVC::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    auto *header = new ui::View;
    header->setBackgroundColor(Qt::transparent);
    return header;
}

void ModifyUserInforVC::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The selection is cleared without animation before anything opens.
    tableView->deselectRowAtIndexPath(indexPath, false);
    ui::NavigationController *navigation = navigationController();
    const ModifyUserItemModel &row = modelArray()[indexPath.section()][indexPath.row()];
    // Encodes the row as section * 100 + row. For example, section 3 row 1 gives 301, the area
    // picker, and that value becomes the picker's tag.
    const int position = indexPath.section() * 100 + indexPath.row();
    switch (position) {
    case 0: {
        if (!navigation)
            return;
        auto *nickName = new ModifyNickNameVc;
        // The nickname screen starts from the text shown and reports back through endEditNickName,
        // since this controller is its delegate.
        nickName->setName(row.subTitle);
        nickName->setDelegate(this);
        navigation->pushViewController(nickName, true);
        return;
    }
    case 100: {
        // The sheet's choice comes back through actionSheetClickedButtonAtIndex.
        AvatarSource::showSheet(this);
        return;
    }
    case kSexTag:
        // Each picker gets the row's current text as its preselection and the row's position as
        // its tag.
        openPicker(QStringLiteral("性别"), kSexTag, sexList(), row.subTitle);
        return;
    case kAgeTag:
        openPicker(QStringLiteral("年龄"), kAgeTag, birthList(), row.subTitle);
        return;
    case kIdentityTag:
        openPicker(QStringLiteral("职业"), kIdentityTag, identifyList(), row.subTitle);
        return;
    case kAreaTag:
        openPicker(QStringLiteral("地区"), kAreaTag, showAreaList(), row.subTitle);
        return;
    // Any other position does nothing.
    default:
        return;
    }
}

void ModifyUserInforVC::openPicker(const QString &title, int tag, const QVariantList &dataSource,
                                   const QString &selectText)
{
    ui::NavigationController *navigation = navigationController();
    // With no navigation controller there is nowhere to push the picker, so the tap does nothing.
    if (!navigation)
        return;
    auto *picker = new SelectInforVC;
    picker->nvTitleLabel()->setText(title);
    picker->setTitle(title);
    picker->setIsSHowBack(true);
    picker->setDelegate(this);
    picker->setTag(tag);
    picker->setDataSource(dataSource);
    picker->setSelectText(selectText);
    navigation->pushViewController(picker, true);
}

void ModifyUserInforVC::selectInforVCHadSelectNums(const QList<int> &selectNums, SelectInforVC *bottomView)
{
    const int tag = bottomView->tag();
    // Splits the tag back, so 301 gives section 3 and row 1. The row is taken modulo 10, which
    // matches the encoding only while a section has fewer than ten rows; here each has at most
    // two.
    const int section = tag / 100;
    const int rowIndex = tag % 10;
    // An empty selection or a tag outside the table leaves everything unchanged and posts nothing.
    if (selectNums.isEmpty() || section >= modelArray().size() || rowIndex >= modelArray()[section].size())
        return;
    ModifyUserItemModel &row = modelArray()[section][rowIndex];
    const int first = selectNums.first();
    // Only the first selected index matters for the flat lists. An out-of-range index gives no
    // item and leaves the row unchanged; the post below still runs, but it sends only what is
    // pending.
    auto itemAt = [first](const QVariantList &list) {
        return first >= 0 && first < list.size() ? std::optional(foundation::mapValue(list[first]))
                                                 : std::nullopt;
    };
    switch (tag) {
    case kSexTag:
        if (const auto item = itemAt(sexList())) {
            row.subTitle = foundation::stringValue(*item, ChoiceTree::kTitleKey);
            // The server stores M or W rather than the title; any title but 男 posts W.
            row.postValue = row.subTitle == QLatin1String("男") ? QStringLiteral("M") : QStringLiteral("W");
        }
        break;
    case kAgeTag:
        if (const auto item = itemAt(birthList())) {
            row.subTitle = foundation::stringValue(*item, ChoiceTree::kTitleKey);
            // The row shows the item's title, while the item's idKey value is what gets sent.
            row.postValue = foundation::stringValue(*item, kIdKey);
        }
        break;
    case kIdentityTag:
        if (const auto item = itemAt(identifyList())) {
            row.subTitle = foundation::stringValue(*item, ChoiceTree::kTitleKey);
            row.postValue = foundation::stringValue(*item, kIdKey);
        }
        break;
    case kAreaTag: {
        // The area uses the whole index path, one index per level, resolved against the raw
        // areaList. Without a code the row stays as it was; with one, the row shows only the
        // deepest name.
        const ChoiceTree::Area area = ChoiceTree::areaAt(areaList(), selectNums);
        if (area.code) {
            row.subTitle = area.names.last();
            row.postValue = *area.code;
        }
        break;
    }
    default:
        // An unknown tag returns before posting or reloading.
        return;
    }
    // Posting first takes the pending value; the reload then shows the new text at once, before
    // the server answers.
    postDataToNet();
    reloadTable();
}

void ModifyUserInforVC::endEditNickName(const QString &nickName)
{
    // The nickname is always section 0 row 0; the typed text is both shown and queued, then sent.
    ModifyUserItemModel &row = modelArray()[0][0];
    row.postValue = nickName;
    row.subTitle = nickName;
    postDataToNet();
    reloadTable();
}

void ModifyUserInforVC::postDataToNet()
{
    struct Sent
    {
        int section;
        int row;
        QString postKey;
        QString value;
        QString shown;
    };
    // form holds one field per pending row, keyed by postKey. sent remembers where each value came
    // from and what the row showed, for settling once the answer is in.
    QVariantMap form;
    QList<Sent> sent;
    QList<QList<ModifyUserItemModel>> &rows = modelArray();
    for (int s = 0; s < rows.size(); ++s) {
        for (int r = 0; r < rows[s].size(); ++r) {
            ModifyUserItemModel &row = rows[s][r];
            if (!row.postValue)
                continue;
            form.insert(row.postKey, *row.postValue);
            sent.append({s, r, row.postKey, *row.postValue, row.subTitle});
            // Clearing the pending value as it is sent means a second call before the answer does
            // not send it again. It also lets settle tell apart a row that has received a newer
            // value in the meantime.
            row.postValue.reset();
        }
    }
    // Nothing pending means no request at all.
    if (sent.isEmpty())
        return;
    // The answer is read even when the editor has closed: a saved nickname is stored all the same.
    const QPointer<ModifyUserInforVC> self(this);
    auto settle = [self, sent](bool accepted) {
        for (const Sent &item : sent) {
            // The stored nickname is updated only on acceptance, and before the check on self, so
            // it happens even when the editor is gone.
            if (accepted && item.postKey == kit::keys::kNickName)
                foundation::UserDefaults::standard().setObject(kit::keys::kNickName, item.value);
            if (!self)
                continue;
            ModifyUserItemModel &row = self->modelArray()[item.section][item.row];
            // Only text rows are settled here; the avatar row's accepted value is set in the
            // avatar save callback of didFinishPickingImage.
            if (row.style != ModifyUserItemModel::kTextStyle)
                continue;
            // On refusal, a row goes back to its accepted text only if it still shows what was
            // sent and has no newer pending value. For example, an age picked again while the
            // request was out is left alone.
            if (accepted)
                row.acceptedSubTitle = item.shown;
            else if (row.subTitle == item.shown && !row.postValue)
                row.subTitle = row.acceptedSubTitle;
        }
        // Accepted rows already show the right text, so only a refusal needs a reload.
        if (self && !accepted)
            self->reloadTable();
    };
    // A refused save toasts the failure before the rows are put back; settle holds the controller
    // only through its QPointer and carries the snapshot in its own capture.
    AccountApi::saveProfile(form, [settle](const StatusReply &saved) {
        const bool accepted = saved.reply.isStatusTrue();
        if (!accepted)
            toastProfileFailure(saved.reply);
        settle(accepted);
    });
}

void ModifyUserInforVC::actionSheetClickedButtonAtIndex(ui::ActionSheet *actionSheet, int buttonIndex)
{
    Q_UNUSED(actionSheet);
    // The picked image is handed on to didFinishPickingImage through the callback.
    AvatarSource::sheetClicked(buttonIndex, this,
                               [this](const QImage &image) { didFinishPickingImage(image); });
}

void ModifyUserInforVC::didFinishPickingImage(const QImage &image)
{
    // The picture is fitted into a square twice the screen width, for example 750 x 750 on a
    // 375-point screen.
    const qreal width = kit::screenWidth();
    const QSize box(qRound(2 * width), qRound(2 * width));
    // The shared download tools, not this controller, are the context for the preparation and the
    // parent of the upload client.
    auto *tools = kit::DownLoadTools::share();
    const QPointer<ModifyUserInforVC> self(this);
    // Preparing, uploading and saving go on when the editor closes; only the row goes with it.
    kit::PicturePrep::prepareAsync(
        image, box, tools,
        [self, tools](const kit::PicturePrep::Result &prepared) {
            // A failed preparation is reported with the network-failure wording and changes
            // nothing.
            if (!prepared.ok) {
                kit::toastApiFailure(kit::ApiReply::networkFailed());
                return;
            }
            // The new picture is shown at once, both as the user's picture and in the row;
            // previous is kept in case the upload or the save fails.
            const QImage previous = kit::KQUser::share()->logoImg();
            const QImage picked = prepared.image;
            kit::KQUser::share()->setLogoImg(picked);
            if (self) {
                self->modelArray()[1][0].logoImg = picked;
                self->reloadTable();
            }
            // Puts the avatar back unless a newer pick replaced it meanwhile.
            auto revert = [self, previous, picked](const kit::ApiReply &failure) {
                toastProfileFailure(failure);
                // The picture's cacheKey identifies this pick: if the user's picture is no longer
                // it, a later pick has replaced it, and it must not be overwritten with previous.
                if (kit::KQUser::share()->logoImg().cacheKey() != picked.cacheKey())
                    return;
                kit::KQUser::share()->setLogoImg(previous);
                if (self)
                    self->revertAvatar(previous);
            };
            // The object key comes from the user's stored id, and the upload uses the token held
            // in the defaults.
            const QString key =
                kit::PictureKey::forUser(foundation::UserDefaults::standard().stringForKey(kit::keys::kId));
            auto *upload = new net::ObjectStoreClient(tools);
            upload->put(
                prepared.bytes, key,
                foundation::UserDefaults::standard().stringForKey(kit::keys::kQiniuToken), {},
                [self, upload, key, revert](const net::ObjectStoreClient::Result &stored) {
                    // The client is scheduled for deletion once its answer is in.
                    upload->deleteLater();
                    if (!stored.ok) {
                        revert(kit::ApiReply::networkFailed());
                        return;
                    }
                    // Once the store has the bytes, the key is saved as the avatar; a refused save
                    // reverts in the same way as a failed upload.
                    AccountApi::saveAvatar(key, [self, key, revert](const StatusReply &saved) {
                        if (!saved.reply.isStatusTrue()) {
                            revert(saved.reply);
                            return;
                        }
                        // The key is stored in the defaults even when the editor has closed.
                        foundation::UserDefaults::standard().setObject(kit::keys::kAvatar, key);
                        if (!self)
                            return;
                        ModifyUserItemModel &row = self->modelArray()[1][0];
                        // With the editor still open, the key becomes the row's shown, accepted
                        // and pending value and is posted like any other row; settle then skips
                        // this picture row.
                        row.subTitle = key;
                        row.acceptedSubTitle = key;
                        row.postValue = key;
                        self->postDataToNet();
                    });
                },
                false);
        },
        true);
}

void ModifyUserInforVC::revertAvatar(const QImage &previous)
{
    // Only the row's picture is put back here; revert restores the user's picture before calling
    // this.
    modelArray()[1][0].logoImg = previous;
    reloadTable();
}

} // namespace velunto::account
