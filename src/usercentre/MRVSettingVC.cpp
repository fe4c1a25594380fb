/*
 * Runs the settings page: a table of the rows named by tableDataArray above a logout button, plus
 * the about record, fetched once in viewDidLoad and handed to the about page. Cells and taps both
 * find rows by their title text, so the strings in tableDataArray, cellForRowAtIndexPath and
 * didSelectRowAtIndexPath must match. Logout clears the stored credentials and presents a login
 * screen with this controller as its delegate. isLoginSucceed then replaces the navigation stack
 * with a new MineNewVc.
 */
#include "MRVSettingVC.h"

#include "ImageCacheFolder.h"
#include "KQTalkFieldController.h"
#include "MineNewVc.h"
#include "MrvSetCell.h"
#include "SettingsApi.h"
#include "account/KQModifyPassword.h"
#include "account/LoginVC.h"
#include "kit/screens/KQNavigationController.h"
#include "kit/screens/ScreenMetrics.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/KQButton.h"
#include "kit/widgets/Palette.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"

namespace velunto::usercentre {

namespace {

const QString kSettingCellId = QStringLiteral("cellid");

} // namespace

MRVSettingVC::MRVSettingVC(QObject *parent) : kit::KQBaseViewContrller(parent)
{
    setTitle(QStringLiteral("设置"));
}

QList<QStringList> MRVSettingVC::tableDataArray()
{
    // Two sections: the password row alone, then cache clearing and about; each call builds the
    // list anew.
    return {{QStringLiteral("密码设置")}, {QStringLiteral("清除缓存"), QStringLiteral("关于我们")}};
}

QString MRVSettingVC::getFilesSize()
{
    // Walks the whole cache folder on the calling thread on each call, which happens each time the
    // cache row's cell is filled.
    return ImageCacheFolder::sizeText(ImageCacheFolder::byteSize());
}

void MRVSettingVC::viewDidLoad()
{
    kit::KQBaseViewContrller::viewDidLoad();
    nvTitleLabel()->setText(QStringLiteral("设置"));
    kit::KQScrollView *content = viewContent();
    QRectF tableFrame = content->bounds();
    // The table stops 60 above the bottom, where the 40-high logout button sits with 20 spare
    // below it.
    tableFrame.setHeight(tableFrame.height() - 60);
    m_bodyTableView = new ui::TableView(tableFrame, ui::TableView::Style::Plain);
    m_bodyTableView->setObjectName(QStringLiteral("bodyTableView"));
    m_bodyTableView->setBackgroundColor(Qt::transparent);
    m_bodyTableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_bodyTableView->setDataSource(this);
    m_bodyTableView->setDelegate(this);
    content->addSubview(m_bodyTableView);

    const qreal w = kit::screenWidth();
    ui::Button *logout =
        kit::KQButton::buttonFrame(QRectF(20, content->height() - 60, w - 40, 40), QStringLiteral("注销"),
                                   Qt::white, ui::Font::systemFont(16), 4, QColor(), kit::palette::brand());
    logout->setObjectName(QStringLiteral("unLoginBtn"));
    logout->addTarget(this, [this](ui::Button *) { unLoginBtnClick(); });
    content->addSubview(logout);

    getNetData();
}

void MRVSettingVC::getNetData()
{
    // Without the record the about page shows the shipped contacts; nothing is told.
    SettingsApi::getVeluntoInfo(*this, [this](const kit::ApiResult<QVariantMap> &result) {
        // The map is read only when the about page is pushed; a tap before the reply arrives
        // passes the map as it was, empty at first.
        if (result.value)
            m_reggustDict = *result.value;
    });
}

int MRVSettingVC::numberOfSections(ui::TableView *)
{
    return int(tableDataArray().size());
}

int MRVSettingVC::numberOfRowsInSection(ui::TableView *, int section)
{
    return int(tableDataArray().value(section).size());
}

ui::TableViewCell *MRVSettingVC::cellForRowAtIndexPath(ui::TableView *tableView,
                                                       const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<MrvSetCell *>(tableView->dequeueReusableCellWithIdentifier(kSettingCellId));
    if (!cell) {
        cell = new MrvSetCell(kSettingCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    const QStringList titles = tableDataArray().value(indexPath.section());
    const QString title = titles.value(indexPath.row());
    cell->titleLabel()->setText(title);
    if (title == QStringLiteral("清除缓存"))
        cell->rightLabel()->setText(getFilesSize());
    else if (title == QStringLiteral("关于我们"))
        cell->rightLabel()->setText(foundation::BundleInfo::version());
    // The separator is hidden on each section's last row; in section 1, with two rows, row 1 shows
    // no line.
    cell->lineView()->setViewHidden(indexPath.row() == titles.size() - 1);
    return cell;
}

qreal MRVSettingVC::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return 45;
}

qreal MRVSettingVC::heightForHeaderInSection(ui::TableView *, int)
{
    return 10;
}

QWidget *MRVSettingVC::viewForHeaderInSection(ui::TableView *, int)
{
    auto *header = new ui::View;
    header->setBackgroundColor(kit::palette::background());
    return header;
}

void MRVSettingVC::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    const QString title = tableDataArray().value(indexPath.section()).value(indexPath.row());
    if (title == QStringLiteral("密码设置")) {
        if (!navigationController())
            return;
        auto *modify = new account::KQModifyPassword;
        modify->setIsSHowBack(true);
        navigationController()->pushViewController(modify, true);
    } else if (title == QStringLiteral("清除缓存")) {
        // The cancel title is given apart from the single other button, and the callback takes
        // index 1 as that confirm button; any other index does nothing.
        auto *alert = new ui::AlertView(QStringLiteral("提示"), QStringLiteral("确认清除缓存？"), nullptr,
                                        QStringLiteral("取消"), {QStringLiteral("确定")});
        QPointer<MRVSettingVC> self(this);
        alert->setCallback([self](int index) {
            if (self && index == 1)
                self->clearCache();
        });
        alert->show();
    } else if (title == QStringLiteral("关于我们")) {
        if (!navigationController())
            return;
        auto *about = new KQTalkFieldController;
        // The about page reads this map only when it first builds its rows, so it must be set
        // before the push.
        about->setDataSource(m_reggustDict);
        about->setIsSHowBack(true);
        navigationController()->pushViewController(about, true);
    }
}

void MRVSettingVC::clearCache()
{
    QPointer<MRVSettingVC> self(this);
    // The folder is cleared off the main thread; reloading the table afterwards refills the cache
    // row with the new size.
    ImageCacheFolder::clear(this, [self]() {
        if (self && self->m_bodyTableView)
            self->m_bodyTableView->reloadData();
    });
}

void MRVSettingVC::unLoginBtnClick()
{
    foundation::UserDefaults &defaults = foundation::UserDefaults::standard();
    // The marker of a stored login and the live tokens go; the login name stays for the next login.
    defaults.removeObjectForKey(kit::keys::kPassword);
    defaults.removeObjectForKey(kit::keys::kAccessToken);
    defaults.removeObjectForKey(kit::keys::kQiniuToken);
    defaults.synchronize();
    // The user's cached avatar is cleared and the shared user is marked logged out before the
    // login screen is shown.
    kit::KQUser::share()->setLogoImg(QImage());
    kit::KQUser::share()->setIsLogin(false);

    auto *login = new account::LoginVC;
    login->setIsSHowBack(true);
    login->setLoginDelegate(this);
    presentViewController(new kit::KQNavigationController(login), true);
}

void MRVSettingVC::isLoginSucceed(bool succeeded, kit::KQBaseViewContrller *loginVC)
{
    QPointer<kit::KQBaseViewContrller> login(loginVC);
    // On success and on failure alike, the stack is reset to a fresh MineNewVc, which drops this
    // screen; the login screen is held by a guarded pointer and checked before use.
    if (auto *navigation = qobject_cast<kit::KQNavigationController *>(navigationController()))
        navigation->setViewControllers({new MineNewVc});
    // This screen has left its stack and may be gone from here on.
    if (succeeded) {
        // On success the login screen closes itself; on failure the shell's tab bar is rebuilt
        // instead.
        if (login)
            login->pullToLastVc();
    } else {
        kit::ShellHooks::shared().rebuildTabBar();
    }
}

} // namespace velunto::usercentre
