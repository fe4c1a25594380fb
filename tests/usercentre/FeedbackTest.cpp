/*
 * Tests the feedback form pushed over the profile screen. It covers the 200 UTF-16 unit limit on
 * the text, the posted fields and the form closing on success, the toast for each kind of failure
 * with the text kept, and pictures being uploaded before the form is posted. faultOnce() makes one
 * request to a path fail, hang or return a chosen body, and logged() counts requests, so a case
 * can check what its own tap sent. openForm() logs in, shows the profile, pushes a new form and
 * returns it.
 */
#include "UserCentreTest.h"

#include "kit/settings/ConfigKeys.h"
#include "kit/widgets/KQTextView.h"
#include "platform/foundation/Config.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "support/UserInput.h"
#include "usercentre/MineNewVc.h"
#include "usercentre/ReguestVC.h"

#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>

namespace velunto::testing {
namespace {

using usercentre::ReguestVC;

class FeedbackTest : public UserCentreTest
{
protected:
    ReguestVC *openForm()
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(storeLogin());
        show(new usercentre::MineNewVc);
        auto *form = new ReguestVC;
        push(form);
        return form;
    }
    QString counter(ReguestVC *form) { return form->textCountLabel()->text(); }
    ui::Button *submit(ReguestVC *form) { return findView<ui::Button>(form->view(), "BtmBtn"); }
};

// The limit counts UTF-16 units; an edit that would pass it is refused whole.
TEST_F(FeedbackTest, TwoHundredUnitsAndNotOneMore)
{
    ReguestVC *form = openForm();
    kit::KQTextView *text = form->textView();
    // 199 units leave room for exactly one more.
    typeText(text, QString(199, QChar('a')));
    EXPECT_EQ(counter(form), "199/200");
    typeText(text, "b");
    EXPECT_EQ(counter(form), "200/200");
    typeText(text, "c");
    EXPECT_EQ(text->text().size(), 200);
    EXPECT_EQ(counter(form), "200/200");

    text->setText(QString(190, QChar('a')));
    // 190 units plus an 11-unit paste would make 201, so the whole paste is refused rather than
    // cut down to 10.
    pasteText(text, "0123456789X");
    EXPECT_EQ(text->text(), QString(190, QChar('a'))) << "nothing of the paste";

    text->setText(QString(199, QChar('a')));
    // The emoji is a surrogate pair of 2 units. 199 + 2 = 201 is refused, while 198 + 2 = 200
    // below is accepted.
    typeText(text, QString::fromUtf8("😀"));
    EXPECT_EQ(text->text().size(), 199) << "a character outside the basic plane counts two";
    text->setText(QString(198, QChar('a')));
    typeText(text, QString::fromUtf8("😀"));
    EXPECT_EQ(counter(form), "200/200");
}

TEST_F(FeedbackTest, TheTextArrivesAsTypedAndTheFormCloses)
{
    ReguestVC *form = openForm();
    EXPECT_EQ(findView<ui::Label>(form->view(), "footerLabel")->text(),
              "VeluntoQQ群:31415926\n客服QQ:800012345");
    // An empty submit only shows a toast and sends no request.
    tap(submit(form));
    EXPECT_TRUE(waitForText("请填写您的意见或建议"));
    EXPECT_EQ(logged("/Setup/Feedback"), 0);
    // Characters with meaning in a URL-encoded form (+, &, =, %20) plus non-ASCII text check that
    // the content reaches the server unchanged.
    const QString text = "1+1 & = 2%20 反馈";
    typeText(form->textView(), text);
    tap(submit(form));
    // A second tap while the first post is out must not send again, so exactly one request is
    // recorded.
    tap(submit(form));
    ASSERT_TRUE(waitForText("感谢您的反馈"));
    const QList<QJsonObject> sent = sandbox().requests("/Setup/Feedback");
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject fields = sent.first().value("fields").toObject();
    EXPECT_EQ(fields.value("content").toString(), text);
    EXPECT_EQ(fields.value("PhoneModel").toString(), services::DeviceInfo::model());
    EXPECT_FALSE(fields.contains("desc_image"));
    // 500 ms plus one transition, after which the form has been popped back to the profile.
    advance(500 + kTransitionMs);
    EXPECT_TRUE(topAs<usercentre::MineNewVc>());
}

TEST_F(FeedbackTest, OutcomesKeepTheText)
{
    struct Case
    {
        const char *name;
        QJsonObject fault;
        const char *toast;
    };
    // Each case pairs a server answer with the toast expected. A refusal that carries a message
    // shows that message, other malformed answers share one generic toast, and a hang ends in the
    // network failure toast.
    const QList<Case> cases{
        {"refused", {{"body", R"({"status":false,"errMessage":"请稍后再试"})"}}, "请稍后再试"},
        {"refused without a message", {{"body", R"({"status":false})"}}, "服务器数据出错"},
        {"unreadable", {{"status", 500}, {"body", "garbage"}}, "服务器数据出错"},
        {"not a text", {{"body", R"({"status":true,"data":[{"a":1}]})"}}, "服务器数据出错"},
        {"time-out", {{"hang", true}}, "网络连接失败"},
    };
    ReguestVC *form = openForm();
    // Blanks only. They are sent, and they stay in the field after each failure.
    typeText(form->textView(), "   ");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        faultOnce("/Setup/Feedback", c.fault);
        const int sent = logged("/Setup/Feedback");
        tap(submit(form));
        if (c.fault.contains("hang")) {
            // This case's own request, not an earlier one, has taken the hang.
            ASSERT_TRUE(waitFor([&] { return logged("/Setup/Feedback") > sent; }));
            // 11 s of simulated time, so the hung request times out.
            advance(11000);
        }
        ASSERT_TRUE(waitForText(c.toast));
        advance(500 + kTransitionMs);
        EXPECT_EQ(top(), form);
        EXPECT_EQ(form->textView()->text(), "   ") << "blanks only are sent and kept";
        // Lets the toast go away before the next case waits for its own.
        advance(3000);
    }
}

// Pictures go to the store before the form: a failed upload keeps everything and posts nothing; the
// resend uploads only the missing picture and names each stored picture by its own key.
TEST_F(FeedbackTest, PicturesAreStoredBeforeTheFormAndAResendUploadsOnlyWhatIsMissing)
{
    // Three 640x480 images, each a flat colour, in a temporary folder. The photo picker is pointed
    // at that folder through the config.
    QTemporaryDir photos;
    ASSERT_TRUE(photos.isValid());
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < colours.size(); ++i) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(colours.at(i));
        ASSERT_TRUE(image.save(photos.filePath(QStringLiteral("p%1.png").arg(i))));
    }
    foundation::Config::shared().setValue(kit::config::kPhotosDir, photos.path());

    ReguestVC *form = openForm();
    typeText(form->textView(), "图片反馈");
    // With no picture yet, the first remove button is hidden.
    EXPECT_TRUE(form->removeButtons().first()->isHidden());
    tap(form->imageButtons().first());
    advance(kTransitionMs);
    auto *picker = qobject_cast<ui::PhotoPicker *>(form->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maximumCount(), ReguestVC::kMaxPictures);
    ASSERT_TRUE(waitFor([&] { return picker->photoNames().size() == 3; }));
    for (int i = 0; i < 3; ++i)
        tap(picker->cellAt(i));
    tap(findView<ui::Button>(picker->view(), "doneButton"));
    advance(kTransitionMs);
    ASSERT_TRUE(waitFor([&] { return form->imageArray().size() == 3; }));
    // Green at index 1 shows that the pictures keep the order in which they were picked.
    EXPECT_EQ(form->imageArray().at(1).pixelColor(0, 0), QColor(Qt::green));
    screenshot("feedback_pictures");

    // Removing the middle picture shifts blue from index 2 to index 1.
    tap(form->removeButtons().at(1));
    ASSERT_EQ(form->imageArray().size(), 2);
    EXPECT_EQ(form->imageArray().at(1).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(form->imageButtons().at(2)->isHidden()) << "the freed slot adds pictures again";

    // Fails one upload. Two uploads are then logged, one for each remaining picture, and the one
    // that succeeded is kept.
    faultOnce("/upload", {{"status", 500}});
    tap(submit(form));
    ASSERT_TRUE(waitForText("图片上传失败，请重新提交"));
    EXPECT_EQ(logged("/upload"), 2);
    EXPECT_EQ(logged("/Setup/Feedback"), 0) << "nothing is posted before every picture is stored";
    EXPECT_EQ(form->textView()->text(), "图片反馈");
    EXPECT_EQ(form->imageArray().size(), 2);
    // Lets the failure toast go before resending.
    advance(3000);

    tap(submit(form));
    ASSERT_TRUE(waitForText("感谢您的反馈"));
    const QList<QJsonObject> uploads = sandbox().requests("/upload");
    // 3 uploads in all: 2 on the first attempt plus 1 retry of the failed picture.
    ASSERT_EQ(uploads.size(), 3) << "only the picture that failed is uploaded again";
    QStringList stored;
    for (const QJsonObject &upload : uploads) {
        // Only uploads answered with 200 were stored, and their keys are the ones the form must
        // name.
        if (upload.value("status").toInt() == 200)
            stored << upload.value("fields").toObject().value("key").toString();
    }
    ASSERT_EQ(stored.size(), 2);
    const QList<QJsonObject> sent = sandbox().requests("/Setup/Feedback");
    ASSERT_EQ(sent.size(), 1);
    const QStringList keys =
        sent.first().value("fields").toObject().value("desc_image").toString().split('|');
    ASSERT_EQ(keys.size(), 2);
    EXPECT_NE(keys.at(0), keys.at(1));
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(stored.begin(), stored.end()));
    EXPECT_EQ(sent.first().value("fields").toObject().value("content").toString(), "图片反馈");
}

} // namespace
} // namespace velunto::testing
