/*
 * Tests the profile editor. Opening it fetches /User/GetUserInfo and fills a sectioned table; each
 * picker or nickname screen pushed from a row posts its change to /User/Perfect. The avatar row
 * goes through an action sheet, a photo picker and an upload to the sandbox's object store.
 * openEditor returns only after the fetch and the header refresh have finished, so shown can read
 * the rows at once. Rows used: section 0 row 0 nickname, section 1 row 0 avatar, section 2 sex and
 * age, section 3 identity and area. Tests that post changes sign in a freshly created account.
 */
#include "account/ModifyUserInforVC.h"
#include "AccountTestSupport.h"
#include "account/ModifyNickNameVc.h"
#include "account/ModifyUserCell.h"
#include "account/SelectInforVC.h"
#include "kit/settings/DefaultsKeys.h"
#include "kit/user/KQUser.h"
#include "kit/widgets/HeaderRereshView.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>

namespace velunto::testing {
namespace {

using account::ModifyUserInforVC;

const QString kUserInfo = QStringLiteral("/User/GetUserInfo");
const QString kPerfect = QStringLiteral("/User/Perfect");

class ModifyUserInforVCTest : public AccountScreenTest
{
protected:
    // Faults are cleared even when a test fails partway, so none carry over to the next test.
    void TearDown() override
    {
        sandbox().clearFaults();
        AccountScreenTest::TearDown();
    }

    // Logs in a new account (the demo user's profile stays as seeded for the other tests).
    void loginNewAccount()
    {
        // A new phone for each call, so the account never exists before this test.
        const QString phone = newPhone();
        ASSERT_TRUE(createAccount(phone, QStringLiteral("secret123")));
        ASSERT_TRUE(storeLogin(phone, QStringLiteral("secret123")));
    }

    // The editor as the Mine tab opens it, once its profile has come.
    ModifyUserInforVC *openEditor()
    {
        const int before = sent(kUserInfo);
        auto *editor = new ModifyUserInforVC;
        editor->setIsSHowBack(true);
        show(editor);
        EXPECT_TRUE(waitForSent(kUserInfo, before + 1));
        // Waits for the header refresh to stop, then moves the clock 1000 ms so timed work after
        // the fill has run before rows are read.
        EXPECT_TRUE(waitFor([] { return kit::HeaderRereshView::share()->isStop(); }, 15000));
        advance(1000);
        return editor;
    }

    static QString shown(ModifyUserInforVC *editor, int section, int row)
    {
        // Assumes each row is a ModifyUserCell. A missing cell gives "<no cell>", which fails the
        // comparison with a readable value instead of a null dereference.
        auto *cell = static_cast<account::ModifyUserCell *>(
            editor->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, section)));
        return cell ? cell->subLabel()->text() : QStringLiteral("<no cell>");
    }

    void tapRow(ModifyUserInforVC *editor, int section, int row)
    {
        tap(editor->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, section)));
        settle();
    }

    account::SelectInforVC *topPicker(ModifyUserInforVC *editor)
    {
        return qobject_cast<account::SelectInforVC *>(editor->navigationController()->topViewController());
    }

    void choose(ModifyUserInforVC *editor, int section, int row, const QList<int> &path)
    {
        tapRow(editor, section, row);
        account::SelectInforVC *picker = topPicker(editor);
        ASSERT_NE(picker, nullptr);
        for (int index : path) {
            // Each choice slides in a deeper table, so the last table is the current level.
            ui::TableView *top = picker->tableViewArray().last();
            tap(top->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index, 0)));
            // Moves the clock just past the slide so the next level is in place before its row is
            // tapped.
            advance(account::SelectInforVC::kSlideMs + 1);
        }
        settle();
    }

    // The form fields of the profile updates sent since `from`.
    static QList<QJsonObject> updatesSince(int from)
    {
        const QList<QJsonObject> all = sandbox().requests(kPerfect);
        QList<QJsonObject> fields;
        for (int i = from; i < all.size(); ++i) {
            QJsonObject form = all[i].value("fields").toObject();
            // The token is dropped so each update can be compared with a plain object holding only
            // the changed fields.
            form.remove("access_token");
            fields.append(form);
        }
        return fields;
    }
};

TEST_F(ModifyUserInforVCTest, FillsTheRowsFromTheProfile)
{
    ASSERT_TRUE(storeLogin());
    ModifyUserInforVC *editor = openEditor();
    EXPECT_EQ(shown(editor, 0, 0), QStringLiteral("小维"));
    // The avatar row shows a picture rather than text, so the key is read from the model instead.
    EXPECT_EQ(editor->modelArray()[1][0].subTitle, QStringLiteral("seed_avatar_xiaowei.png"));
    EXPECT_EQ(shown(editor, 2, 0), QStringLiteral("女"));
    EXPECT_EQ(shown(editor, 2, 1), QStringLiteral("25-27岁"));
    EXPECT_EQ(shown(editor, 3, 0), QStringLiteral("上班族"));
    EXPECT_EQ(shown(editor, 3, 1), QStringLiteral("北京市 朝阳区"));
    // The CDN picture replaces the placeholder.
    auto *cell = static_cast<account::ModifyUserCell *>(
        editor->bodyListView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 1)));
    const QImage placeholder = ui::Image::named("usericon").toImage();
    // The cell starts with the "usericon" image and must change to the downloaded picture within
    // 15000 ms.
    EXPECT_TRUE(waitFor([&] { return cell->bodyImgView()->image().toImage() != placeholder; }, 15000));
    advance(100);
    screenshot("filled");
}

TEST_F(ModifyUserInforVCTest, FillsFromLiteralReplies)
{
    // Each row gives a literal GetUserInfo reply, the nickname, sex and identity the rows should
    // show, and the toast expected (empty for none).
    struct Case
    {
        const char *name;
        QJsonObject fault;
        QString nickName, sex, identity, toast;
    };
    // A missing, null or "M" sex all show the same label, and an unknown identity code shows
    // nothing. A refusal toasts its errMessage, an empty body toasts a fixed message, and a
    // dropped reply leaves the rows empty without a toast.
    const QList<Case> cases{
        {"sex missing",
         {{"body", R"({"status":true,"data":[{"nick_name":"阿明","identity":"3"}]})"}},
         "阿明",
         "男",
         "自由职业",
         ""},
        {"sex null, unknown identity",
         {{"body", R"({"status":true,"data":[{"nick_name":"阿明","sex":null,"identity":"99"}]})"}},
         "阿明",
         "男",
         "",
         ""},
        {"sex M, null nickname",
         {{"body", R"({"status":true,"data":[{"nick_name":null,"sex":"M"}]})"}},
         "",
         "男",
         "",
         ""},
        {"refused",
         {{"body", R"({"status":false,"errMessage":"资料暂不可用"})"}},
         "",
         "",
         "",
         "资料暂不可用"},
        {"empty body", {{"body", "empty"}}, "", "", "", "服务器数据出错"},
        {"dropped (the transport retries once)", {{"drop", true}, {"times", 5}}, "", "", "", ""},
    };
    ASSERT_TRUE(storeLogin());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        QJsonObject fault = c.fault;
        // Without an explicit count the fault applies once; the dropped case asks for 5 so the
        // transport's single retry is dropped too.
        if (!fault.contains("times"))
            fault.insert("times", 1);
        ASSERT_TRUE(sandbox().setFault(kUserInfo, fault));
        ModifyUserInforVC *editor = openEditor();
        EXPECT_EQ(shown(editor, 0, 0), c.nickName);
        EXPECT_EQ(shown(editor, 2, 0), c.sex);
        EXPECT_EQ(shown(editor, 3, 0), c.identity);
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_TRUE(kit::HeaderRereshView::share()->isStop());
        // Cleared per row so the next editor's fetch sees only its own fault.
        sandbox().clearFaults(kUserInfo);
    }
}

TEST_F(ModifyUserInforVCTest, PostsOnlyWhatChanged)
{
    loginNewAccount();
    ModifyUserInforVC *editor = openEditor();
    // Counting from here keeps profile updates made before this test out of the comparison.
    const int from = int(sandbox().requests(kPerfect).size());
    // Row 1 of the sex list posts "W" and shows the second label checked below; each choice waits
    // for its own post before the next.
    choose(editor, 2, 0, {1});
    ASSERT_TRUE(waitForSent(kPerfect, from + 1));
    choose(editor, 2, 1, {3});
    ASSERT_TRUE(waitForSent(kPerfect, from + 2));
    // Three levels of the area tree. The post carries only the leaf's code, and this editor shows
    // only the leaf's name, while a reopened editor shows the full path.
    choose(editor, 3, 1, {3, 1, 1});
    ASSERT_TRUE(waitForSent(kPerfect, from + 3));
    const QList<QJsonObject> updates = updatesSince(from);
    EXPECT_EQ(updates[0], (QJsonObject{{"sex", "W"}}));
    EXPECT_EQ(updates[1], (QJsonObject{{"age_block", "25between27"}}));
    EXPECT_EQ(updates[2], (QJsonObject{{"location", "440305"}}));
    EXPECT_EQ(shown(editor, 2, 0), QStringLiteral("女"));
    EXPECT_EQ(shown(editor, 2, 1), QStringLiteral("25-27岁"));
    EXPECT_EQ(shown(editor, 3, 1), QStringLiteral("南山区"));

    // The server keeps them: a new editor shows them again.
    advance(3000);
    ModifyUserInforVC *again = openEditor();
    EXPECT_EQ(shown(again, 2, 1), QStringLiteral("25-27岁"));
    EXPECT_EQ(shown(again, 3, 1), QStringLiteral("广东省 深圳市 南山区"));
}

TEST_F(ModifyUserInforVCTest, NicknameRefusedGoesBackAndIsNotStored)
{
    ASSERT_TRUE(storeLogin());
    foundation::UserDefaults::standard().setObject(kit::keys::kNickName, QStringLiteral("小维"));
    ModifyUserInforVC *editor = openEditor();

    // Only the first visit is pictured, so the screenshot name is used once.
    bool pictured = false;
    auto leaveNickNameWith = [&](const QString &text) {
        tapRow(editor, 0, 0);
        auto *screen =
            qobject_cast<account::ModifyNickNameVc *>(editor->navigationController()->topViewController());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->bodyView()->text(), shown(editor, 0, 0));
        // The field takes the keyboard as the screen shows, its clear button with it.
        EXPECT_TRUE(screen->bodyView()->lineEdit()->hasFocus());
        EXPECT_TRUE(window().isKeyboardVisible());
        EXPECT_TRUE(screen->bodyView()->lineEdit()->isClearButtonEnabled());
        if (!pictured) {
            screenshot("nickname");
            pictured = true;
        }
        screen->bodyView()->setText(text);
        // Leaving the nickname screen is what sends the change.
        screen->pullToLastVc();
        settle();
    };

    const int from = int(sandbox().requests(kPerfect).size());

    // 21 characters is one over the length the toast gives. The server refuses it, and both the
    // row and the stored nickname keep the old name.
    leaveNickNameWith(QString(21, QChar(u'长')));
    ASSERT_TRUE(waitForSent(kPerfect, from + 1));
    ASSERT_TRUE(waitForToast(QStringLiteral("昵称长度应为1到20个字")));
    EXPECT_EQ(shown(editor, 0, 0), QStringLiteral("小维"));
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey(kit::keys::kNickName),
              QStringLiteral("小维"));

    // Leaving with the current name still posts, while leaving with an empty field posts nothing,
    // so two updates in all are counted below.
    leaveNickNameWith(QStringLiteral("小维"));
    ASSERT_TRUE(waitForSent(kPerfect, from + 2));
    leaveNickNameWith(QString());
    // Time and events move on so that a late post from the empty field would be counted.
    advance(1000);
    processEvents();
    EXPECT_EQ(updatesSince(from).size(), 2);
    EXPECT_EQ(updatesSince(from).last(), (QJsonObject{{"nick_name", "小维"}}));
}

TEST_F(ModifyUserInforVCTest, SmallScreenPictures)
{
    setScreenSize({320, 568});
    ASSERT_TRUE(storeLogin());
    ModifyUserInforVC *editor = openEditor();
    screenshot("filled");
    tapRow(editor, 2, 1);
    screenshot("age_list");
    topPicker(editor)->pullToLastVc();
    settle();
    tapRow(editor, 3, 1);
    account::SelectInforVC *picker = topPicker(editor);
    ASSERT_NE(picker, nullptr);
    screenshot("area_level1");
    const int path[] = {3, 1}; // 广东省, 深圳市
    for (int level = 2; level <= 3; ++level) {
        tap(picker->tableViewArray().last()->cellForRowAtIndexPath(
            ui::IndexPath::indexPathForRow(path[level - 2], 0)));
        advance(account::SelectInforVC::kSlideMs + 1);
        screenshot(QStringLiteral("area_level%1").arg(level));
    }
    // Back out of the tree without a choice: nothing is posted.
    const int from = int(sandbox().requests(kPerfect).size());
    // Three levels were entered, so three pulls bring the editor back on top.
    for (int level = 0; level < 3; ++level) {
        picker->pullToLastVc();
        advance(account::SelectInforVC::kSlideMs + 1);
    }
    settle();
    EXPECT_EQ(editor->navigationController()->topViewController(), editor);
    tapRow(editor, 0, 0);
    screenshot("nickname");
    // Backing out without a final choice posts nothing.
    EXPECT_EQ(int(sandbox().requests(kPerfect).size()), from);
}

class AvatarTest : public ModifyUserInforVCTest
{
protected:
    void pickBigPhoto(ModifyUserInforVC *editor)
    {
        // A 4000 by 3000 photo with a red band across x 1500 to 2499, inside the centred 3000-wide
        // square that runs from 500 to 3499.
        QImage photo(4000, 3000, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        // A red band in the middle third: the square cut keeps it, the sides go.
        for (int y = 0; y < 3000; ++y)
            for (int x = 1500; x < 2500; ++x)
                photo.setPixel(x, y, qRgb(220, 30, 30));
        ASSERT_TRUE(photo.save(m_photos.filePath("photo.png")));
        // The photo picker lists pictures from the directory set under "photos_dir".
        foundation::Config::shared().setValue(QStringLiteral("photos_dir"), m_photos.path());

        tapRow(editor, 1, 0);
        // The sheet may be a separate top-level widget instead of a child of the window, so every
        // top-level widget is searched if the window lacks it.
        auto *sheet = findView<ui::ActionSheet>(&window(), QString());
        if (!sheet) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if ((sheet = w->findChild<ui::ActionSheet *>()))
                    break;
        }
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("相机"));
        // Index 0 is the camera; index 1 opens the photo picker.
        tap(sheet->buttonAtIndex(1));
        settle();
        ui::PhotoPicker *picker = window().findChild<ui::PhotoPicker *>();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(waitFor([&] { return picker->cellAt(0) != nullptr; }));
        tap(picker->cellAt(0));
        tap(findByText(&window(), QStringLiteral("完成")));
        settle();
    }

    QTemporaryDir m_photos;
};

TEST_F(AvatarTest, StoresACentredSquareAndSavesItsKey)
{
    loginNewAccount();
    ModifyUserInforVC *editor = openEditor();
    const int from = int(sandbox().requests(kPerfect).size());
    pickBigPhoto(editor);
    // The new avatar key is expected to be posted twice, the same key both times, as checked
    // below.
    ASSERT_TRUE(waitForSent(kPerfect, from + 2));
    const QList<QJsonObject> updates = updatesSince(from);
    const QString key = updates[0].value("avatar").toString();
    EXPECT_TRUE(key.startsWith("jobVC_pic_") && key.endsWith(".jpg")) << key.toStdString();
    EXPECT_EQ(updates[0], (QJsonObject{{"avatar", key}}));
    EXPECT_EQ(updates[1], (QJsonObject{{"avatar", key}}));
    ASSERT_TRUE(waitFor(
        [&] { return foundation::UserDefaults::standard().stringForKey(kit::keys::kAvatar) == key; }));
    EXPECT_FALSE(kit::KQUser::share()->logoImg().isNull());

    // What the CDN serves is the centred square of the picture fitted to 750 points wide.
    net::HttpClient client;
    QByteArray bytes;
    bool done = false;
    client.get(sandbox().cdnBase() + "/" + key, nullptr, [&](const net::HttpResult &result) {
        bytes = result.body;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }, 15000));
    const QImage stored = QImage::fromData(bytes);
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.width(), stored.height());
    // Fitting 4000 wide to 750 scales by 0.1875, so the 3000 height becomes 562.5. The square side
    // is that height, rounded either way.
    EXPECT_TRUE(stored.width() == 562 || stored.width() == 563) << stored.width();
    // The middle column falls inside the red band. Near the left edge, x 2 maps back to about x
    // 510 in the photo, which is cyan.
    EXPECT_EQ(QColor(stored.pixel(stored.width() / 2, 10)).red(), 220);
    EXPECT_NE(QColor(stored.pixel(2, 10)).red(), 220);
    screenshot("avatar");
}

TEST_F(AvatarTest, AFailedUploadPutsTheOldPictureBack)
{
    loginNewAccount();
    ModifyUserInforVC *editor = openEditor();
    const int from = int(sandbox().requests(kPerfect).size());
    // A single 500 from the upload endpoint.
    ASSERT_TRUE(sandbox().setFault(QStringLiteral("/upload"), {{"status", 500}, {"times", 1}}));
    pickBigPhoto(editor);
    ASSERT_TRUE(waitForToast(QStringLiteral("网络连接失败")));
    EXPECT_TRUE(kit::KQUser::share()->logoImg().isNull());
    EXPECT_TRUE(editor->modelArray()[1][0].logoImg.isNull());
    advance(1000);
    processEvents();
    // After the failed upload, no profile update is posted.
    EXPECT_EQ(int(sandbox().requests(kPerfect).size()), from);
}

} // namespace
} // namespace velunto::testing
