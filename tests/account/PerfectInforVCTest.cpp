/*
 * Drives the profile form `PerfectInforVC` against the sandbox server and checks the update
 * request it sends and when it hands over to the tab bar. `SetUp` swaps the shell's tab bar hook
 * for a counter, so a test can see the hand-over as `tabBarRoots` going up without a real tab bar
 * being built. The helpers fill the form the way a user would: rows in the area sheet, a date in
 * the birthday picker, an identity button, and a photo through the action sheet and the photo
 * picker. `lastUpdate` reads the last logged request from the sandbox without its token. Faults
 * are put on the server per path, and `TearDown` clears them so they do not leak into the next
 * test.
 */
#include "account/PerfectInforVC.h"
#include "AccountTestSupport.h"
#include "account/BottomSelectView.h"
#include "account/SingleDatePickerView.h"
#include "kit/screens/ShellHooks.h"
#include "kit/settings/DefaultsKeys.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/ActionSheet.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>

namespace velunto::testing {
namespace {

using account::PerfectInforVC;

const QString kPerfectFormPath = QStringLiteral("/User/Perfect");

class PerfectInforVCTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        // Captures `this`; the hook counts hand-overs to the tabs in place of building the tab
        // bar.
        kit::ShellHooks::shared().showTabBarRoot = [this] { ++tabBarRoots; };
    }

    void TearDown() override
    {
        // Faults are removed before the base tear-down so that no fault outlives this test.
        sandbox().clearFaults();
        AccountScreenTest::TearDown();
    }

    void loginNewAccount()
    {
        const QString phone = newPhone();
        ASSERT_TRUE(createAccount(phone, QStringLiteral("secret123")));
        ASSERT_TRUE(storeLogin(phone, QStringLiteral("secret123")));
    }

    PerfectInforVC *openForm()
    {
        auto *form = new PerfectInforVC;
        show(form);
        settle();
        return form;
    }

    // Searches the test window for any widget with that object name; null when nothing matches.
    QWidget *named(const QString &name) { return findView<QWidget>(&window(), name); }

    QString labelText(const QString &name)
    {
        auto *label = findView<ui::Label>(&window(), name);
        // A placeholder is returned instead of an empty string, so a missing label cannot pass for
        // an empty one.
        return label ? label->text() : QStringLiteral("<no label>");
    }

    // `path` gives a row index for each level of the area sheet. Each tap fills the next table,
    // which is then the last in `tableViewArray`, and every step waits one slide animation plus 1
    // ms.
    void chooseArea(const QList<int> &path)
    {
        tap(named("areaRow"));
        auto *sheet = window().findChild<account::BottomSelectView *>();
        ASSERT_NE(sheet, nullptr);
        advance(account::BottomSelectView::kSlideMs + 1);
        for (int row : path) {
            tap(sheet->tableViewArray().last()->cellForRowAtIndexPath(
                ui::IndexPath::indexPathForRow(row, 0)));
            advance(account::BottomSelectView::kSlideMs + 1);
        }
        // One more millisecond lets the label update that follows closing the sheet run before the
        // caller reads it.
        advance(1);
    }

    void chooseBirthday(const QDate &date)
    {
        tap(named("birthdayRow"));
        auto *picker = window().findChild<account::SingleDatePickerView *>();
        ASSERT_NE(picker, nullptr);
        advance(account::SingleDatePickerView::kSlideMs + 1);
        // The date is set on the picker directly instead of by scrolling, and "sure" confirms it.
        picker->datePicker()->setDate(date);
        tap(picker->sureBtn());
        advance(account::SingleDatePickerView::kSlideMs + 1);
        advance(1);
    }

    // Identity buttons share one object name and are told apart by their tag, so each button
    // tagged `index` is tapped.
    void tapIdentity(int index)
    {
        for (auto *button : window().findChildren<ui::Button *>("identityBtn"))
            if (button->tag() == index)
                tap(button);
    }

    // The fields of the last profile update but the token, which must be the stored one.
    static QJsonObject lastUpdate()
    {
        // Empty when no update was logged, so a comparison against expected fields fails instead
        // of crashing.
        const QList<QJsonObject> all = sandbox().requests(kPerfectFormPath);
        if (all.isEmpty())
            return {};
        QJsonObject fields = all.last().value("fields").toObject();
        // Each update must carry a token; it is checked here and then removed, so the tests
        // compare only the form's fields.
        EXPECT_TRUE(fields.contains("access_token"));
        fields.remove("access_token");
        return fields;
    }

    // Counts calls to the tab bar hook since `SetUp`.
    int tabBarRoots = 0;
};

TEST_F(PerfectInforVCTest, SendsWhatWasChosenThenLeavesForTheTabs)
{
    loginNewAccount();
    PerfectInforVC *form = openForm();
    EXPECT_EQ(form->nvTitleLabel()->text(), QStringLiteral("完善信息"));
    EXPECT_EQ(labelText("areaLabel"), QStringLiteral("请选择"));
    screenshot("empty");

    // One tap on the sex button turns the default "M" into "W".
    tap(named("sexBtn"));
    chooseArea({3, 1, 1});
    chooseBirthday(QDate(1990, 5, 17));
    tapIdentity(1);
    EXPECT_EQ(form->sex(), "W");
    // Area rows {3, 1, 1} give this province/city/district label and, in the request below, the
    // district code "440305".
    EXPECT_EQ(labelText("areaLabel"), QStringLiteral("广东省/深圳市/南山区"));
    EXPECT_EQ(labelText("birthdayLabel"), QStringLiteral("1990-05-17"));
    EXPECT_TRUE(findView<ui::Button>(&window(), "identityBtn") != nullptr);
    screenshot("filled");

    const int before = sent(kPerfectFormPath);
    tap(named("submitBtn"));
    // The second tap comes while the first request is still in flight, and it must not send again.
    tap(named("submitBtn"));
    ASSERT_TRUE(waitForToast(QStringLiteral("保存成功")));
    EXPECT_EQ(sent(kPerfectFormPath), before + 1) << "one submission while one is in flight";
    EXPECT_EQ(
        lastUpdate(),
        (QJsonObject{{"sex", "W"}, {"location", "440305"}, {"identity", "2"}, {"birthday", "1990-05-17"}}));
    // The hand-over waits `kBackDelayMs` after success. 10 ms early nothing has happened; 10 ms
    // after the delay it has happened exactly once.
    advance(PerfectInforVC::kBackDelayMs - 10);
    EXPECT_EQ(tabBarRoots, 0);
    advance(20);
    EXPECT_EQ(tabBarRoots, 1);
}

TEST_F(PerfectInforVCTest, SendsTheSexAloneAndStaysWhenRefused)
{
    struct Case
    {
        const char *name;
        QJsonObject fault;
        QString toast;
    };
    // Three kinds of failure on the server side: a refusal with its own message, a body that
    // cannot be read, and a dropped connection.
    const QList<Case> cases{
        {"refused", {{"body", R"({"status":false,"errMessage":"资料暂不可用"})"}}, "资料暂不可用"},
        {"empty body", {{"body", "empty"}}, "服务器数据出错"},
        {"dropped (the transport retries once)", {{"drop", true}, {"times", 5}}, "网络连接失败"},
    };
    loginNewAccount();
    openForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        QJsonObject fault = c.fault;
        // A fault lasts one request unless the case says otherwise. The dropped case covers five
        // requests so that the transport's own retry is dropped too.
        if (!fault.contains("times"))
            fault.insert("times", 1);
        ASSERT_TRUE(sandbox().setFault(kPerfectFormPath, fault));
        tap(named("submitBtn"));
        ASSERT_TRUE(waitForToast(c.toast));
        // With nothing chosen, only the default sex "M" is sent.
        EXPECT_EQ(lastUpdate(), (QJsonObject{{"sex", "M"}}));
        // After a failure, a second of simulated time passes and the tabs are still not shown.
        advance(1000);
        EXPECT_EQ(tabBarRoots, 0);
        sandbox().clearFaults(kPerfectFormPath);
    }
    // The same form goes through once the server takes it.
    tap(named("submitBtn"));
    ASSERT_TRUE(waitForToast(QStringLiteral("保存成功")));
    advance(PerfectInforVC::kBackDelayMs);
    EXPECT_EQ(tabBarRoots, 1);
}

TEST_F(PerfectInforVCTest, BackLeavesForTheTabsWithoutSending)
{
    loginNewAccount();
    PerfectInforVC *form = openForm();
    const int before = sent(kPerfectFormPath);
    // The back button must exist and be visible in the window before it is tapped.
    ASSERT_TRUE(form->nvLeftBackBtn() && isShowingIn(form->nvLeftBackBtn(), &window()));
    tap(form->nvLeftBackBtn());
    // Back hands over at once, with no delay, and no update is sent even a second later.
    EXPECT_EQ(tabBarRoots, 1);
    advance(1000);
    EXPECT_EQ(sent(kPerfectFormPath), before);
}

class PerfectInforAvatarTest : public PerfectInforVCTest
{
protected:
    // Writes a 900×600 PNG into a temporary directory and points the "photos_dir" setting at it,
    // so the photo picker lists that one file.
    void pickPhoto()
    {
        QImage photo(900, 600, QImage::Format_RGB32);
        photo.fill(QColor(220, 30, 30));
        ASSERT_TRUE(photo.save(m_photos.filePath("photo.png")));
        foundation::Config::shared().setValue(QStringLiteral("photos_dir"), m_photos.path());
        tap(named("avatarRow"));
        ui::ActionSheet *sheet = nullptr;
        // The action sheet is searched across top-level widgets, so it is found wherever it is
        // parented.
        for (QWidget *top : QApplication::topLevelWidgets())
            if ((sheet = top->findChild<ui::ActionSheet *>()))
                break;
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("相机"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), QStringLiteral("相册"));
        // Index 1 is the album; the camera at index 0 opens nothing, as the next test shows.
        tap(sheet->buttonAtIndex(1));
        settle();
        ui::PhotoPicker *picker = window().findChild<ui::PhotoPicker *>();
        ASSERT_NE(picker, nullptr);
        // The picker fills its cells after it appears, so the test waits for the first cell before
        // tapping it.
        ASSERT_TRUE(waitFor([&] { return picker->cellAt(0) != nullptr; }));
        tap(picker->cellAt(0));
        tap(findByText(&window(), QStringLiteral("完成")));
        settle();
    }

    // The directory lives as long as the test fixture, so the file stays there while the picker
    // reads it.
    QTemporaryDir m_photos;
};

// There is no camera: "相机" says so and opens nothing.
TEST_F(PerfectInforAvatarTest, TheCameraChoiceSaysThereIsNone)
{
    loginNewAccount();
    openForm();
    tap(named("avatarRow"));
    ui::ActionSheet *sheet = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if ((sheet = top->findChild<ui::ActionSheet *>()))
            break;
    ASSERT_NE(sheet, nullptr);
    tap(sheet->buttonAtIndex(0));
    settle();
    EXPECT_EQ(lastToast(), "相机不可用");
    EXPECT_EQ(window().findChild<ui::PhotoPicker *>(), nullptr);
}

TEST_F(PerfectInforAvatarTest, SendsTheStoredAvatarAndKeepsItsKey)
{
    loginNewAccount();
    PerfectInforVC *form = openForm();
    pickPhoto();
    // The avatar key is set only after the upload finishes, so the test waits for it before
    // submitting.
    ASSERT_TRUE(waitFor([&] { return form->avatar().has_value(); }, 15000));
    screenshot("avatar");
    tap(named("submitBtn"));
    ASSERT_TRUE(waitForToast(QStringLiteral("保存成功")));
    const QString key = *form->avatar();
    // The key the server gave back is sent in the update and also kept in the user defaults.
    EXPECT_TRUE(key.startsWith("jobVC_pic_") && key.endsWith(".jpg")) << key.toStdString();
    EXPECT_EQ(lastUpdate(), (QJsonObject{{"sex", "M"}, {"avatar", key}}));
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey(kit::keys::kAvatar), key);
}

TEST_F(PerfectInforAvatarTest, AFailedUploadSendsNothingAndTheNextSubmitUploadsAgain)
{
    loginNewAccount();
    PerfectInforVC *form = openForm();
    const int before = sent(kPerfectFormPath);
    // The first upload, made when the photo is picked, fails once with a 500.
    ASSERT_TRUE(sandbox().setFault(QStringLiteral("/upload"), {{"status", 500}, {"times", 1}}));
    pickPhoto();
    ASSERT_TRUE(waitForToast(QStringLiteral("网络连接失败")));
    // A failed upload sets no key, and the stored avatar is read so the test can show below that
    // it is left alone.
    EXPECT_FALSE(form->avatar().has_value());
    const QString stored = foundation::UserDefaults::standard().stringForKey(kit::keys::kAvatar);

    // The submit uploads again and fails again, so no profile update goes out.
    ASSERT_TRUE(sandbox().setFault(QStringLiteral("/upload"), {{"status", 500}, {"times", 1}}));
    clearToasts();
    tap(named("submitBtn"));
    ASSERT_TRUE(waitForToast(QStringLiteral("网络连接失败")));
    advance(1000);
    EXPECT_EQ(sent(kPerfectFormPath), before) << "nothing is sent without the picture stored";
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey(kit::keys::kAvatar), stored);

    // With no fault left, the submit uploads first and then sends the update carrying the new key.
    tap(named("submitBtn"));
    ASSERT_TRUE(waitForToast(QStringLiteral("保存成功")));
    ASSERT_TRUE(form->avatar().has_value());
    EXPECT_EQ(lastUpdate().value("avatar").toString(), *form->avatar());
    EXPECT_EQ(sent(kPerfectFormPath), before + 1);
}

TEST_F(PerfectInforVCTest, SmallScreen)
{
    setScreenSize({320, 568});
    loginNewAccount();
    openForm();
    tap(named("sexBtn"));
    // Area rows {2, 0, 1} and identity tag 3 fill every row, so the form is at its tallest on the
    // 320×568 screen.
    chooseArea({2, 0, 1});
    chooseBirthday(QDate(2001, 11, 3));
    tapIdentity(3);
    auto *submit = named("submitBtn");
    ASSERT_NE(submit, nullptr);
    // The bottom edge of the submit button, mapped into the window, must not be below the
    // 568-point screen height.
    EXPECT_LE(submit->mapTo(&window(), QPoint(0, submit->height())).y(), 568) << "the button fits";
    screenshot("filled");
}

} // namespace
} // namespace velunto::testing
