/*
 * Tests the topic composer against the sandbox: text-only and picture posts, failed uploads and
 * their retries, upload answers that are lost, sends made while pictures are still being prepared,
 * the six-picture limit, the album and camera choices, and screenshots at two phone sizes.
 * openComposer signs in, stores two joined circles and records how many uploads existed before.
 * uploadedKeys() then returns only this composer's keys. Pictures enter imageDictArray once
 * pendingPictures drops to zero. The tests follow sendState through Preparing, Idle and Closing,
 * and closed() holds when only the root screen is left.
 */
#include "CircleTestSupport.h"

#include "circles/CircleTapImageView.h"
#include "circles/JoinedCircles.h"
#include "circles/SelectCircleVc.h"
#include "circles/WriteTopicVc.h"
#include "kit/browsing/ShowBigView.h"
#include "kit/media/PictureKey.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/widgets/KQTextView.h"
#include "platform/foundation/Config.h"
#include "platform/net/ObjectStoreClient.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Label.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"

#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

namespace velunto::testing {
namespace {

using circles::WriteTopicVc;

constexpr int kTopicComposerPushMs = 500;

// A solid-colour picture, landscape 900x600 unless sizes are given.
QImage picture(const QColor &color, int width = 900, int height = 600)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The counter of a picture key: prefix, "yyyy-MM-dd_HH-mm-ss", counter, "_", random part, extension.
int keyCounter(const QString &key)
{
    // Worked example: for "jobVC_pic_" + a 19-character timestamp + "7_x.jpg", skipping 10 + 19
    // characters leaves "7_x.jpg", and the part before the first "_" is "7". Text that is not a
    // number gives 0.
    return key.mid(QStringLiteral("jobVC_pic_").size() + 19).section('_', 0, 0).toInt();
}

class TopicComposerTest : public ScreenTest
{
protected:
    // Signs in with two joined circles and opens the composer above a root screen.
    WriteTopicVc *openComposer()
    {
        EXPECT_TRUE(storeLogin());
        uploadsBefore = sandbox().requests("/upload").size();
        // Circle 3 is stored first, and the text-only test expects it as the default circle.
        circles::JoinedCircles::store({QVariantMap{{"id", 3},
                                                   {"title", "下班闲聊"},
                                                   {"logo", "seed_circle_3.png"},
                                                   {"desc", "工作之余，聊聊生活里的小事"}},
                                       QVariantMap{{"id", 1},
                                                   {"title", "赚钱小技巧"},
                                                   {"logo", "seed_circle_1.png"},
                                                   {"desc", "分享做任务的经验和省时窍门"}}});
        root = new kit::KQBaseViewContrller;
        show(root);
        auto *composer = new WriteTopicVc;
        // Pushed without animation onto a root screen, so closing can be seen as the stack
        // shrinking back to one.
        root->navigationController()->pushViewController(composer, false);
        advance(kTopicComposerPushMs);
        return composer;
    }
    void addPictures(WriteTopicVc *composer, const QList<QImage> &pictures)
    {
        composer->imagePickerControllerDidSelectAssets(pictures);
        // Waits until every added picture has been prepared into the composer's array.
        ASSERT_TRUE(waitFor([&] { return composer->pendingPictures() == 0; }));
    }
    void send(WriteTopicVc *composer) { tap(findView<ui::Button>(composer->view(), "sendTopicBtn")); }
    qsizetype posts() const { return sandbox().requests("/Circle/CreateTopic").size(); }
    // The keys sent to the object store since the composer opened, in the order they arrived.
    QStringList uploadedKeys() const
    {
        QStringList keys;
        // Skips uploads logged before the composer opened.
        for (const QJsonObject &request : sandbox().requests("/upload").mid(uploadsBefore))
            keys << request.value("fields").toObject().value("key").toString();
        return keys;
    }
    bool closed() const { return root->navigationController()->viewControllers().size() == 1; }
    void composerScreenshots(const QSizeF &size);

    QPointer<kit::KQBaseViewContrller> root;
    qsizetype uploadsBefore = 0;
};

TEST_F(TopicComposerTest, TextOnlyPostsTheTextAndTheFirstCircleThenCloses)
{
    WriteTopicVc *composer = openComposer();
    const qsizetype before = posts();
    typeText(composer->textView(), "周末一起做任务吗");
    send(composer);
    // The second tap comes while the post is running, and the test expects exactly one post.
    send(composer); // a second tap while posting does nothing
    ASSERT_TRUE(waitForAnswered("/Circle/CreateTopic", before + 1));
    // The reply reaches the composer a little after the sandbox logs it.
    ASSERT_TRUE(waitFor([&] { return composer->sendState() == WriteTopicVc::SendState::Closing; }));
    EXPECT_EQ(posts(), before + 1);
    const QJsonObject fields = loggedFields("/Circle/CreateTopic").last();
    EXPECT_EQ(fields.value("content_text").toString(), "周末一起做任务吗");
    EXPECT_EQ(fields.value("circle_id").toString(), "3");
    // With no pictures the post carries no image field and nothing is uploaded.
    EXPECT_FALSE(fields.contains("content_image"));
    EXPECT_TRUE(uploadedKeys().isEmpty());
    send(composer); // closing: still nothing
    // The composer stays open at 499 ms; two more milliseconds plus the pop animation close it,
    // and the taps made meanwhile send nothing.
    advance(499);
    EXPECT_FALSE(closed());
    advance(2 + kTopicComposerPushMs);
    EXPECT_TRUE(closed());
    EXPECT_EQ(posts(), before + 1);
}

TEST_F(TopicComposerTest, PicturesOnlyAreStoredFirstAndPostedInOrder)
{
    WriteTopicVc *composer = openComposer();
    // The second picture is upright, 300 wide and 900 high, so the browser check below can tell it
    // apart.
    addPictures(composer, {picture(Qt::red), picture(Qt::green, 300, 900)});
    ASSERT_EQ(composer->imageDictArray().size(), 2);
    const qsizetype before = posts();
    send(composer);
    send(composer); // during the uploads
    ASSERT_TRUE(waitForAnswered("/Circle/CreateTopic", before + 1));
    processEvents();
    EXPECT_EQ(posts(), before + 1);
    const QJsonObject fields = loggedFields("/Circle/CreateTopic").last();
    EXPECT_FALSE(fields.contains("content_text"));
    const QString first = composer->imageDictArray().at(0).key;
    const QString second = composer->imageDictArray().at(1).key;
    // The post lists keys in picture order joined by "|". Uploads can be logged in either order,
    // so both lists are sorted before comparing.
    EXPECT_EQ(fields.value("content_image").toString(), first + "|" + second);
    QStringList stored = uploadedKeys();
    stored.sort();
    QStringList expected{first, second};
    expected.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_TRUE(first.startsWith("jobVC_pic_"));
    EXPECT_TRUE(first.endsWith(".jpg")) << "PNG bytes under the picture key's name";
    // In the order chosen, numbered one after the other.
    EXPECT_EQ(QImage::fromData(composer->imageDictArray().at(0).imgData).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(keyCounter(first), 1) << "the first pictures of the process";
    EXPECT_EQ(keyCounter(second), 2);

    // The second slot opens the browser on it, over both pictures.
    composer->tapLoop(composer->imgViewArray().at(1));
    auto browsers = composer->view()->findChildren<kit::ShowBigView *>();
    ASSERT_EQ(browsers.size(), 1);
    EXPECT_EQ(browsers.first()->currentNum(), 1);
    ASSERT_EQ(browsers.first()->models().size(), 2);
    const QSizeF upright = browsers.first()->models().at(1).bigImage().size();
    EXPECT_GT(upright.height(), upright.width()) << "the second picture (the upright one) in its own place";
}

TEST_F(TopicComposerTest, AFailedUploadIsRetriedAloneAndARefusedPostIsResentWithoutUploading)
{
    WriteTopicVc *composer = openComposer();
    addPictures(composer, {picture(Qt::blue), picture(Qt::yellow)});
    // A single HTTP 500 on the uploads means one of the two fails; which one depends on arrival
    // order, so it is worked out from isPostSucceed below.
    ASSERT_TRUE(sandbox().setFault("/upload", {{"status", 500}, {"times", 1}}));
    const qsizetype before = posts();
    send(composer);
    // A failed upload returns the composer to Idle with no post sent.
    ASSERT_TRUE(waitFor([&] { return composer->sendState() == WriteTopicVc::SendState::Idle; }));
    EXPECT_TRUE(findByText(&window(), "图片上传失败，请重试"));
    EXPECT_EQ(posts(), before);
    EXPECT_EQ(uploadedKeys().size(), 2);
    const auto &pictures = composer->imageDictArray();
    ASSERT_NE(pictures.at(0).isPostSucceed, pictures.at(1).isPostSucceed) << "one stored, one failed";
    const QString storedKey = pictures.at(0).isPostSucceed ? pictures.at(0).key : pictures.at(1).key;
    // The failing key is whichever uploaded key is not the stored one.
    const QString failing = uploadedKeys().at(0) == storedKey ? uploadedKeys().at(1) : uploadedKeys().at(0);

    // The next post is refused once with a message, after the retried upload has succeeded.
    ASSERT_TRUE(sandbox().setFault(
        "/Circle/CreateTopic", {{"body", R"({"status": false, "errMessage": "发帖太频繁"})"}, {"times", 1}}));
    send(composer);
    ASSERT_TRUE(waitForAnswered("/Circle/CreateTopic", before + 1));
    ASSERT_TRUE(waitFor([&] { return composer->sendState() == WriteTopicVc::SendState::Idle; }));
    // Only the failed picture is uploaded again, as the third key, under a key different from its
    // first.
    ASSERT_EQ(uploadedKeys().size(), 3) << "only the failed picture again";
    const QString retried = uploadedKeys().at(2);
    EXPECT_NE(retried, failing) << "under a fresh key";
    EXPECT_TRUE(pictures.at(0).key == retried || pictures.at(1).key == retried);
    EXPECT_TRUE(findByText(&window(), "发帖太频繁"));
    EXPECT_FALSE(closed());

    // The third send posts both keys and uploads nothing, since both pictures are already stored.
    send(composer);
    ASSERT_TRUE(waitForAnswered("/Circle/CreateTopic", before + 2));
    ASSERT_TRUE(waitFor([&] { return composer->sendState() == WriteTopicVc::SendState::Closing; }));
    EXPECT_EQ(uploadedKeys().size(), 3) << "the resend uploads nothing";
    EXPECT_EQ(loggedFields("/Circle/CreateTopic").last().value("content_image").toString(),
              pictures.at(0).key + "|" + pictures.at(1).key);
}

// An upload whose answer is lost may still have stored the picture, and the store never takes a key twice:
// the next send stores it under a fresh key and the topic goes out with that one.
TEST_F(TopicComposerTest, APictureWhoseUploadAnswerWasLostIsSentUnderAFreshKey)
{
    WriteTopicVc *composer = openComposer();
    addPictures(composer, {picture(Qt::darkCyan)});
    const QString first = composer->imageDictArray().at(0).key;
    // A "hold" fault keeps the next upload's answer back, once.
    ASSERT_TRUE(sandbox().setFault("/upload", {{"hold", true}, {"times", 1}}));
    const qsizetype before = posts();
    send(composer);
    // The store has taken the picture; its answer is held back until the app stops waiting for it.
    ASSERT_TRUE(waitFor([&] { return uploadedKeys().size() == 1; }));
    // Each round advances the clock by the client's stall timeout until the composer gives up and
    // goes Idle.
    ASSERT_TRUE(waitFor([&] {
        advance(net::ObjectStoreClient::kStallTimeoutMs);
        return composer->sendState() == WriteTopicVc::SendState::Idle;
    }));
    EXPECT_TRUE(findByText(&window(), "图片上传失败，请重试"));
    EXPECT_EQ(posts(), before);
    // Cleared so the next upload is answered normally.
    sandbox().clearFaults("/upload");

    send(composer);
    ASSERT_TRUE(waitFor([&] { return composer->sendState() == WriteTopicVc::SendState::Closing; }));
    const QStringList keys = uploadedKeys();
    ASSERT_EQ(keys.size(), 2);
    // The first key went out on the lost upload; the resend uses a different key, and the topic is
    // posted with that one.
    EXPECT_EQ(keys.at(0), first);
    EXPECT_NE(keys.at(1), first);
    EXPECT_EQ(loggedFields("/Circle/CreateTopic").last().value("content_image").toString(), keys.at(1));
}

// A send while album pictures are still being prepared waits for them and sends them with the text.
TEST_F(TopicComposerTest, ASendWaitsForThePicturesStillBeingPrepared)
{
    WriteTopicVc *composer = openComposer();
    typeText(composer->textView(), "带图的帖子");
    const qsizetype before = posts();
    // Called without waiting, so both pictures are still pending when send is pressed.
    composer->imagePickerControllerDidSelectAssets({picture(Qt::red), picture(Qt::green)});
    ASSERT_EQ(composer->pendingPictures(), 2);
    // Called directly rather than by tapping, and checked straight away.
    composer->sendBtnClick();
    // The composer waits in Preparing and posts nothing until the pictures are ready.
    EXPECT_EQ(composer->sendState(), WriteTopicVc::SendState::Preparing);
    EXPECT_EQ(posts(), before);
    ASSERT_TRUE(waitFor([&] { return composer->sendState() == WriteTopicVc::SendState::Closing; }));
    ASSERT_EQ(composer->imageDictArray().size(), 2);
    const QJsonObject fields = loggedFields("/Circle/CreateTopic").last();
    EXPECT_EQ(fields.value("content_text").toString(), "带图的帖子");
    EXPECT_EQ(fields.value("content_image").toString(),
              composer->imageDictArray().at(0).key + "|" + composer->imageDictArray().at(1).key);
    EXPECT_EQ(uploadedKeys().size(), 2);
}

TEST_F(TopicComposerTest, SixPicturesHideTheAddSlotAndThePickerCountsThoseStillBeingPrepared)
{
    WriteTopicVc *composer = openComposer();
    // Four pictures leave two free places out of six, so the picker allows 2.
    addPictures(composer, {picture(Qt::red), picture(Qt::green), picture(Qt::blue), picture(Qt::cyan)});
    EXPECT_EQ(composer->pickerMaximum(), 2);
    kit::PictureKey::next(kit::PictureKey::Encoding::Png); // a proof picture meanwhile: another counter
    // Three pictures against two free places: the maximum reads 0, and six pictures end up in the
    // array.
    composer->imagePickerControllerDidSelectAssets(
        {picture(Qt::gray), picture(Qt::magenta), picture(Qt::black)});
    EXPECT_EQ(composer->pickerMaximum(), 0) << "pictures in preparation count";
    ASSERT_TRUE(waitFor([&] { return composer->pendingPictures() == 0; }));
    ASSERT_EQ(composer->imageDictArray().size(), 6);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(keyCounter(composer->imageDictArray().at(i).key),
                  keyCounter(composer->imageDictArray().at(i - 1).key) + 1)
            << "the composers number their pictures on their own";
    }
    // With six pictures the add slot is hidden; after one is removed, five pictures plus the add
    // slot again make six.
    auto shownSlots = visibleViews<circles::CircleTapImageView>(composer->view());
    EXPECT_EQ(shownSlots.size(), 6) << "no add slot";
    composer->rmBtnClick(0);
    EXPECT_EQ(visibleViews<circles::CircleTapImageView>(composer->view()).size(), 6)
        << "five and the add slot";
}

TEST_F(TopicComposerTest, TheAlbumAddsTheTickedPicturesAndTheCameraSaysThereIsNone)
{
    // Three small pictures in a temporary folder, which the "photos_dir" setting points the album
    // at.
    QTemporaryDir folder;
    for (const char *name : {"a.png", "b.png", "c.png"})
        ASSERT_TRUE(picture(Qt::darkGreen, 120, 80).save(folder.filePath(name)));
    foundation::Config::shared().setValue("photos_dir", folder.path());
    WriteTopicVc *composer = openComposer();
    // The add slot is the last visible slot.
    auto addSlot = [&] { return visibleViews<circles::CircleTapImageView>(composer->view()).last(); };

    composer->tapLoop(addSlot());
    tap(findByText(&window(), "相机"));
    advance(kTopicComposerPushMs);
    // Choosing the camera opens no picker and shows the "相机不可用" message instead.
    EXPECT_FALSE(composer->photoPicker()) << "no camera on this machine";
    EXPECT_TRUE(findByText(&window(), "相机不可用")) << "and the user is told";

    composer->tapLoop(addSlot());
    tap(findByText(&window(), "相册"));
    advance(kTopicComposerPushMs);
    auto *picker = qobject_cast<ui::PhotoPicker *>(composer->photoPicker());
    ASSERT_TRUE(picker);
    // With no pictures yet, the picker allows the full kMaxPictures.
    EXPECT_EQ(picker->maximumCount(), WriteTopicVc::kMaxPictures);
    // The third and then the first cells are ticked, then "完成" finishes the choice.
    tap(picker->cellAt(2));
    tap(picker->cellAt(0));
    tap(findByText(picker->view(), "完成"));
    advance(kTopicComposerPushMs);
    ASSERT_TRUE(
        waitFor([&] { return composer->imageDictArray().size() == 2 && composer->pendingPictures() == 0; }));
    // A 120x80 picture keeps its size.
    EXPECT_EQ(QImage::fromData(composer->imageDictArray().at(0).imgData).size(), QSize(120, 80))
        << "a small picture is not enlarged";
}

void TopicComposerTest::composerScreenshots(const QSizeF &size)
{
    setScreenSize(size);
    WriteTopicVc *composer = openComposer();
    // The placeholder must use the 17-point system font.
    EXPECT_EQ(composer->textView()->placeholderLabel()->font().toString(),
              ui::Font::systemFont(17).toString());
    processEvents();
    screenshot("composer_placeholder");
    typeText(composer->textView(), "晒晒今天的收获");
    addPictures(composer,
                {picture(QColor("#F5A623")), picture(QColor("#30C1DC")), picture(QColor("#F54975"))});
    // Focus is resigned before the screenshot.
    composer->textView()->resignFirstResponder();
    processEvents();
    screenshot("composer");
    tap(findView<ui::Button>(composer->view(), "circleBtn"));
    advance(kTopicComposerPushMs);
    auto *select =
        qobject_cast<circles::SelectCircleVc *>(root->navigationController()->viewControllers().last());
    ASSERT_TRUE(select);
    screenshot("select_circle");
    // Choosing row 1 picks the second stored circle, id 1, which becomes the composer's postKey
    // "1".
    select->didSelectRowAtIndexPath(select->bodyListView(), ui::IndexPath::indexPathForRow(1, 0));
    advance(kTopicComposerPushMs);
    EXPECT_EQ(composer->currentCircleModel()->postKey, "1");
}

TEST_F(TopicComposerTest, ComposerAndCircleChoiceOnALargerPhone)
{
    composerScreenshots({375, 667});
}

TEST_F(TopicComposerTest, ComposerAndCircleChoiceOnASmallerPhone)
{
    composerScreenshots({320, 568});
}

} // namespace
} // namespace velunto::testing
