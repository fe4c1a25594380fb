#include "kit/media/PictureKey.h"
#include "kit/screens/KQBaseViewContrller.h"
#include "kit/settings/ConfigKeys.h"
#include "kit/widgets/KQTextView.h"
#include "kit/widgets/ProgressBtn.h"
#include "platform/foundation/Config.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/PhotoPicker.h"
#include "platform/ui/containers/ViewControllerTransition.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "support/EventWait.h"
#include "support/UserInput.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"
#include "tasks/PassReportDetailVc.h"
#include "tasks/PostReportNewVC.h"
#include "tasks/TaskActionSheetView.h"
#include "tasks/TaskDetailBtmBtn.h"
#include "tasks/TaskDetailVC.h"

#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

namespace velunto::testing {
namespace {

using tasks::PassReportDetailVc;
using tasks::PostReportNewVC;
using tasks::ReportFormVc;

constexpr int kTransitionMs = ui::ViewControllerTransition::kDurationMs + 1;
constexpr int kReplyWait = 15000;
// The demo user's rejected proof step: two pictures, a game id, one earlier picture.
constexpr qint64 kProofStep = 10062;

QVariantList inputs(std::initializer_list<std::pair<const char *, const char *>> keysAndTypes)
{
    QVariantList list;
    for (const auto &[key, type] : keysAndTypes)
        list << QVariantMap{
            {"key", key}, {"inputType", type}, {"prompt", QStringLiteral("请填写%1").arg(key)}};
    return list;
}

QImage picture(const QColor &colour, QSize size = QSize(400, 300))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class ProofReportTest : public ScreenTest
{
protected:
    // The reports these tests post and the steps they pass change the demo user's steps, which other suites
    // read as seeded: each test has a sandbox of its own.
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_server = std::make_unique<SandboxProcess>();
        ASSERT_TRUE(m_server->isReady()) << m_server->errorText().toStdString();
        useSandbox(*m_server);
    }
    SandboxProcess &sandbox() { return *m_server; }

    // Shows a screen under the form (the one it goes back to) and pushes the form on it.
    template <typename Form>
    Form *open(int minCount, const QVariantList &infos, const QVariantMap &userData,
               const QString &stepId = QString::number(kProofStep))
    {
        auto *below = new kit::KQBaseViewContrller;
        below->setTitle(QStringLiteral("任务详情"));
        show(below);
        auto *form = new Form;
        form->stepId = stepId;
        form->minCount = minCount;
        form->collectUserInfos = infos;
        form->userData = userData;
        form->setIsSHowBack(true);
        below->navigationController()->pushViewController(form, true);
        advance(kTransitionMs);
        return form;
    }
    PostReportNewVC *openForm(int minCount, const QVariantList &infos = {}, const QVariantMap &userData = {},
                              const QString &stepId = QString::number(kProofStep))
    {
        return open<PostReportNewVC>(minCount, infos, userData, stepId);
    }

    void addPictures(PostReportNewVC *form, const QList<QImage> &pictures)
    {
        form->dealWithSourceImages(pictures);
        ASSERT_TRUE(waitFor([form] { return form->preparing() == 0; }));
    }

    ui::ViewController *top()
    {
        auto *navigation = qobject_cast<ui::NavigationController *>(window().rootViewController());
        return navigation ? navigation->topViewController() : nullptr;
    }
    bool shows(const QString &text) { return findByText(&window(), text) != nullptr; }
    // Moves the clock in small steps until the failed upload is told (the toast fades after a while).
    bool untilUploadFails()
    {
        for (int i = 0; i < 150; ++i) {
            if (waitFor([this] { return shows("图片上传失败，请重新提交"); }, 20))
                return true;
            advance(500);
        }
        return false;
    }
    int posts() { return int(sandbox().requests("/Task/UploadImageAndText").size()); }
    QJsonObject lastPost()
    {
        return sandbox().requests("/Task/UploadImageAndText").last().value("fields").toObject();
    }
    QStringList storedKeys()
    {
        QStringList keys;
        for (const QJsonObject &upload : sandbox().requests("/upload")) {
            if (upload.value("status").toInt() == 200)
                keys << upload.value("fields").toObject().value("key").toString();
        }
        return keys;
    }
    void faultOnce(const QString &path, QJsonObject spec)
    {
        if (!spec.contains("times"))
            spec.insert("times", 1);
        ASSERT_TRUE(sandbox().setFault(path, spec));
    }
    // The slots' pictures are set: a picture, the add picture, or none.
    bool slotShowsPicture(ReportFormVc *form, int index)
    {
        return !form->imageViewArray().at(index)->image().isNull();
    }

    std::unique_ptr<SandboxProcess> m_server;
};

// What the step asks for becomes rows, a picture section and the list of pictures.
TEST_F(ProofReportTest, TheFormIsBuiltFromTheStep)
{
    struct Case
    {
        const char *name;
        int minCount;
        QVariantList infos;
        QVariantMap userData;
        int rows;
        const char *firstKey;
        qreal firstRowY;
        bool section;
        QStringList entries;
    };
    QStringList eight;
    for (int i = 1; i <= 8; ++i)
        eight << QStringLiteral("k%1.jpg").arg(i);
    const QList<Case> cases{
        {"one-line first",
         1,
         inputs({{"a", "input"}, {"b", "textarea"}}),
         {{"a", "甲"}, {"b", "乙"}},
         2,
         "a",
         12,
         true,
         {}},
        {"multi-line first", 1, inputs({{"b", "textarea"}}), {}, 1, "b", 0.5, true, {}},
        {"unknown input type", 1, inputs({{"a", "select"}, {"b", "input"}}), {}, 1, "b", 12, true, {}},
        {"no pictures asked", 0, {}, {{"imagePath", "x.jpg|y.jpg"}}, 0, "", 0, false, {"x.jpg", "y.jpg"}},
        {"empty path", 2, {}, {{"imagePath", ""}}, 0, "", 0, true, {}},
        {"trailing bar", 2, {}, {{"imagePath", "a.jpg|"}}, 0, "", 0, true, {"a.jpg"}},
        {"path not a text", 2, {}, {{"imagePath", QVariantList{"a.jpg"}}}, 0, "", 0, true, {}},
        {"more than six earlier", 1, {}, {{"imagePath", eight.join('|')}}, 0, "", 0, true, eight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PostReportNewVC *form = openForm(c.minCount, c.infos, c.userData);
        ASSERT_EQ(form->viewArray().size(), c.rows);
        if (c.rows > 0) {
            const auto *row = qobject_cast<ui::View *>(form->viewArray().first()->parentWidget());
            EXPECT_EQ(row->frame().y(), c.firstRowY);
            EXPECT_EQ(form->viewArray().first()->property("key").toString(), c.firstKey);
        }
        if (c.name == QLatin1String("one-line first")) {
            EXPECT_EQ(ReportFormVc::textOf(form->viewArray().at(0)), "甲");
            EXPECT_EQ(ReportFormVc::textOf(form->viewArray().at(1)), "乙");
        }
        EXPECT_EQ(form->imageSection() != nullptr, c.section);
        QStringList keys;
        for (const ReportFormVc::Entry &entry : form->imageArray())
            keys << entry.key;
        EXPECT_EQ(keys, c.entries);
        if (c.section) {
            const int shown = int(qMin<qsizetype>(c.entries.size(), 6));
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(slotShowsPicture(form, i), i <= shown) << i;
                EXPECT_EQ(form->rmbtnArray().at(i)->isHidden(), i >= shown) << i;
            }
            // Only the add slot opens the picker; with six pictures there is none.
            tap(form->slotButtons().at(qMin(shown, 5)));
            advance(kTransitionMs);
            EXPECT_EQ(form->photoPicker() != nullptr, shown < 6);
        }
    }
}

// The report's fields: texts under their keys (the fixed fields win, an empty key sends nothing), every
// picture key in list order, the installation's idfa. With no pictures asked the report goes at once.
TEST_F(ProofReportTest, NoPicturesAskedPostsAtOnceWithTheEarlierKeys)
{
    ASSERT_TRUE(storeLogin());
    faultOnce("/Task/UploadImageAndText", {{"body", R"({"status":true,"data":[{"result":"提交成功"}]})"}});
    const QVariantList infos{QVariantMap{{"key", "nick"}, {"inputType", "input"}},
                             QVariantMap{{"key", "stepId"}, {"inputType", "input"}},
                             QVariantMap{{"key", ""}, {"inputType", "textarea"}}};
    PostReportNewVC *form = openForm(0, infos, {{"imagePath", "old1.jpg|old2.jpg"}}, "777");
    typeText(form->viewArray().at(0), "a+b&c 你");
    typeText(form->viewArray().at(1), "999");
    typeText(form->viewArray().at(2), "lost");
    tap(form->submitButton());
    tap(form->submitButton());
    ASSERT_TRUE(waitFor([this] { return shows("提交成功"); }, kReplyWait));
    EXPECT_EQ(sandbox().requests("/upload").size(), 0);
    ASSERT_EQ(posts(), 1) << "a double tap posts once";
    const QJsonObject fields = lastPost();
    EXPECT_EQ(fields.value("nick").toString(), "a+b&c 你");
    EXPECT_EQ(fields.value("stepId").toString(), "777");
    EXPECT_EQ(fields.value("imagePath").toString(), "old1.jpg|old2.jpg");
    EXPECT_EQ(fields.value("idfa").toString(), services::DeviceInfo::idfa());
    EXPECT_FALSE(fields.contains(""));
    EXPECT_EQ(fields.size(), 5); // nick, stepId, imagePath, access_token, idfa

    // Nothing is taken any more; the form closes a second later.
    tap(form->submitButton());
    advance(999);
    EXPECT_EQ(top(), form);
    advance(1 + kTransitionMs);
    EXPECT_NE(top(), form);
    EXPECT_EQ(posts(), 1);
}

// Two new pictures and an earlier one: the new ones go to the store, then one report names all three in
// list order; the CDN returns each upload byte for byte. A picture short of the minimum is refused first.
TEST_F(ProofReportTest, NewPicturesAreStoredThenTheReportNamesAllOfThem)
{
    QTemporaryDir photos;
    ASSERT_TRUE(photos.isValid());
    ASSERT_TRUE(picture(Qt::red, {800, 600}).save(photos.filePath("a.png")));
    ASSERT_TRUE(picture(Qt::blue, {300, 900}).save(photos.filePath("b.png")));
    foundation::Config::shared().setValue(kit::config::kPhotosDir, photos.path());

    ASSERT_TRUE(storeLogin());
    PostReportNewVC *form = openForm(2, inputs({{"game_id", "input"}}),
                                     {{"game_id", "FK-88231"}, {"imagePath", "seed_topic_4_1.jpg"}});
    EXPECT_EQ(ReportFormVc::textOf(form->viewArray().first()), "FK-88231");
    // Removing the earlier picture leaves one short of the minimum.
    tap(form->rmbtnArray().at(0));
    EXPECT_TRUE(form->imageArray().isEmpty());
    tap(form->submitButton());
    EXPECT_TRUE(shows("最少上传2张图片"));
    EXPECT_EQ(posts(), 0);
    form->navigationController()->popViewControllerAnimated(false);
    advance(kTransitionMs);

    form = openForm(2, inputs({{"game_id", "input"}}),
                    {{"game_id", "FK-88231"}, {"imagePath", "seed_topic_4_1.jpg"}});
    tap(form->slotButtons().at(0));
    EXPECT_FALSE(form->photoPicker()) << "only the add slot adds pictures";
    tap(form->slotButtons().at(1));
    advance(kTransitionMs);
    auto *picker = qobject_cast<ui::PhotoPicker *>(form->photoPicker());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maximumCount(), 5);
    ASSERT_TRUE(waitFor([&] { return picker->photoNames().size() == 2; }));
    tap(picker->cellAt(0));
    tap(picker->cellAt(1));
    tap(findView<ui::Button>(picker->view(), "doneButton"));
    advance(kTransitionMs);
    ASSERT_TRUE(waitFor([form] { return form->imageArray().size() == 3 && form->preparing() == 0; }));
    const ReportFormVc::Entry red = form->imageArray().at(1);
    const ReportFormVc::Entry blue = form->imageArray().at(2);
    // Fitted into twice the screen (750 x 1334): the wide one by its width, the tall one by its height.
    EXPECT_EQ(red.image.size(), QSize(750, 563));
    EXPECT_EQ(blue.image.size(), QSize(445, 1334));
    EXPECT_TRUE(red.key.startsWith("jobVC_pic_")) << red.key.toStdString();
    EXPECT_NE(red.key, blue.key);

    typeText(form->viewArray().first(), "-2");
    tap(form->submitButton());
    ASSERT_TRUE(waitFor([this] { return shows("提交成功，请等待审核"); }, kReplyWait));
    EXPECT_EQ(storedKeys().size(), 2);
    ASSERT_EQ(posts(), 1);
    const QJsonObject fields = lastPost();
    EXPECT_EQ(fields.value("imagePath").toString(),
              QStringList({"seed_topic_4_1.jpg", red.key, blue.key}).join('|'));
    EXPECT_EQ(fields.value("game_id").toString(), "FK-88231-2");
    EXPECT_EQ(form->slotButtons().at(1)->progress(), 1);
    EXPECT_EQ(form->slotButtons().at(2)->progress(), 1);

    QNetworkAccessManager network;
    for (const ReportFormVc::Entry &entry : {red, blue}) {
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(sandbox().cdnBase() + "/" + entry.key)));
        ASSERT_TRUE(waitFor([reply] { return reply->isFinished(); }, kReplyWait));
        EXPECT_EQ(reply->readAll(), entry.bytes);
        reply->deleteLater();
    }
    advance(1000 + kTransitionMs);
    EXPECT_NE(top(), form);
}

// A failed upload posts nothing and is told; the failed picture keeps its own (empty) progress when an
// earlier picture is removed, and the next submission uploads only that one.
TEST_F(ProofReportTest, AFailedUploadIsRetriedAloneAndItsStateMovesWithIt)
{
    ASSERT_TRUE(storeLogin());
    PostReportNewVC *form = openForm(1);
    addPictures(form, {picture(Qt::red)});
    faultOnce("/Task/UploadImageAndText", {{"body", R"({"status":false,"errMessage":"审核中"})"}});
    tap(form->submitButton());
    ASSERT_TRUE(waitFor([this] { return shows("审核中"); }, kReplyWait));
    EXPECT_EQ(form->slotButtons().at(0)->progress(), 1);

    addPictures(form, {picture(Qt::green)});
    faultOnce("/upload", {{"status", 500}});
    tap(form->submitButton());
    ASSERT_TRUE(waitFor([this] { return shows("图片上传失败，请重新提交"); }, kReplyWait));
    EXPECT_EQ(posts(), 1) << "nothing is posted before every picture is stored";
    EXPECT_EQ(form->slotButtons().at(0)->progress(), 1);
    EXPECT_EQ(form->slotButtons().at(1)->progress(), 0);
    EXPECT_TRUE(form->viewContent()->isUserInteractionEnabled());

    tap(form->rmbtnArray().at(0));
    ASSERT_EQ(form->imageArray().size(), 1);
    EXPECT_EQ(form->slotButtons().at(0)->progress(), 0) << "the failed picture moved with its state";
    const QString green = form->imageArray().first().key;
    tap(form->submitButton());
    ASSERT_TRUE(waitFor([this] { return posts() == 2; }, kReplyWait));
    ASSERT_EQ(sandbox().requests("/upload").size(), 3) << "only the failed picture is uploaded again";
    EXPECT_EQ(lastPost().value("imagePath").toString(), green);
    EXPECT_EQ(storedKeys().last(), green);
}

// The counter of a key: what follows the prefix and the time text, up to the random part.
int keyCounter(const QString &key)
{
    return key.mid(kit::PictureKey::kPrefix.size() + kit::PictureKey::timeText().size())
        .section(u'_', 0, 0)
        .toInt();
}

// The first picture is slow to prepare (a large noisy one) and the two after it quick: their keys are
// still numbered in the order picked.
TEST_F(ProofReportTest, PicturesAreNumberedInTheOrderPicked)
{
    PostReportNewVC *form = openForm(1);
    QImage noisy(3000, 3000, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noisy.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noisy.scanLine(y));
        for (int x = 0; x < noisy.width(); ++x)
            line[x] = 0xff000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
    }
    addPictures(form, {noisy, picture(Qt::red, {8, 8}), picture(Qt::blue, {8, 8})});
    ASSERT_EQ(form->imageArray().size(), 3);
    const int first = keyCounter(form->imageArray().at(0).key);
    EXPECT_GT(first, 0);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(keyCounter(form->imageArray().at(i).key), first + i)
            << form->imageArray().at(i).key.toStdString();
}

// Each answer of the server; the form takes touches again after all but a success.
TEST_F(ProofReportTest, EveryAnswerIsShownAndTheFormCanBeSentAgain)
{
    struct Case
    {
        const char *name;
        QJsonObject fault;
        const char *toast;
    };
    const QList<Case> cases{
        {"refused", {{"body", R"({"status":false,"errMessage":"请勿重复提交"})"}}, "请勿重复提交"},
        {"refused without a reason", {{"body", R"({"status":false})"}}, "服务器数据出错"},
        {"empty", {{"body", "empty"}}, "服务器数据出错"},
        {"a scalar", {{"body", "42"}}, "服务器数据出错"},
        {"garbage", {{"body", "garbage"}}, "网络连接失败"},
        {"dropped", {{"drop", true}, {"times", 2}}, "网络连接失败"},
    };
    ASSERT_TRUE(storeLogin());
    PostReportNewVC *form = openForm(0, inputs({{"note", "input"}}));
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        faultOnce("/Task/UploadImageAndText", c.fault);
        tap(form->submitButton());
        EXPECT_FALSE(form->viewContent()->isUserInteractionEnabled());
        ASSERT_TRUE(waitFor([&] { return shows(c.toast); }, kReplyWait));
        // A dropped connection is tried once more by the transport.
        EXPECT_GT(posts(), sent);
        sent = posts();
        EXPECT_TRUE(form->viewContent()->isUserInteractionEnabled());
        advance(3000);
    }
    EXPECT_EQ(top(), form);
}

// An expired token brings the re-login prompt, then the failure toast.
TEST_F(ProofReportTest, AnExpiredTokenPromptsToLogInAgain)
{
    ASSERT_TRUE(storeLogin());
    PostReportNewVC *form = openForm(0);
    faultOnce("/Task/UploadImageAndText", {{"status", 401}, {"body", R"({"error":"invalid_token"})"}});
    tap(form->submitButton());
    ASSERT_TRUE(waitFor([this] { return shows("网络连接失败"); }, kReplyWait));
    EXPECT_TRUE(form->viewContent()->isUserInteractionEnabled());
}

// The upload that never answers fails after 60 s without progress.
TEST_F(ProofReportTest, AHungUploadFailsAfterAMinute)
{
    ASSERT_TRUE(storeLogin());
    PostReportNewVC *form = openForm(1);
    addPictures(form, {picture(Qt::red)});
    faultOnce("/upload", {{"hang", true}});
    tap(form->submitButton());
    ASSERT_TRUE(waitFor([this] { return sandbox().requests("/upload").size() == 1; }, kReplyWait));
    advance(59000);
    EXPECT_FALSE(shows("图片上传失败，请重新提交"));
    ASSERT_TRUE(untilUploadFails());
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(form->slotButtons().at(0)->progress(), 0);
}

// Going back while the pictures upload: the submission carries on and posts once; the closed form and
// the screen below it are left alone.
TEST_F(ProofReportTest, GoingBackDuringUploadsStillPostsOnce)
{
    ASSERT_TRUE(storeLogin());
    QPointer<PostReportNewVC> form = openForm(1);
    addPictures(form, {picture(Qt::red), picture(Qt::blue)});
    ui::ViewController *below = form->navigationController()->viewControllers().first();
    ASSERT_TRUE(sandbox().setFault("/upload", {{"delay_ms", 300}, {"times", 2}}));
    tap(form->submitButton());
    tap(form->nvLeftBackBtn());
    advance(kTransitionMs);
    ASSERT_TRUE(waitFor([this] { return posts() == 1; }, kReplyWait));
    ASSERT_TRUE(waitFor([this] { return shows("提交成功，请等待审核"); }, kReplyWait));
    advance(1000 + kTransitionMs);
    EXPECT_EQ(top(), below);
    EXPECT_EQ(lastPost().value("imagePath").toString().split('|').size(), 2);
    advance(5000);
    EXPECT_EQ(posts(), 1);
}

// The read-only report: its pictures, no add picture, inputs and slots inert, nothing sent.
TEST_F(ProofReportTest, ThePassedReportOnlyShows)
{
    ASSERT_TRUE(storeLogin());
    auto *twin = open<PassReportDetailVc>(0, inputs({{"answer_id", "input"}, {"advice", "textarea"}}),
                                          {{"answer_id", "Q20240528-17"},
                                           {"advice", "题目再少一点就好了"},
                                           {"imagePath", "seed_topic_1_1.jpg|seed_topic_1_2.jpg"}});
    ASSERT_TRUE(twin->imageSection()) << "shown also when no picture is asked for";
    EXPECT_EQ(twin->imageArray().size(), 2);
    EXPECT_TRUE(twin->rmbtnArray().isEmpty());
    EXPECT_FALSE(findByText(twin->view(), "确认提交"));
    ASSERT_TRUE(waitFor([&] { return slotShowsPicture(twin, 0) && slotShowsPicture(twin, 1); }, kReplyWait));
    for (int i = 2; i < 6; ++i)
        EXPECT_FALSE(slotShowsPicture(twin, i)) << i;
    tap(twin->slotButtons().at(2));
    tap(twin->viewArray().first());
    advance(kTransitionMs);
    EXPECT_FALSE(twin->presentedViewController());
    EXPECT_FALSE(twin->viewArray().first()->hasFocus());
    EXPECT_EQ(ReportFormVc::textOf(twin->viewArray().at(1)), "题目再少一点就好了");
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(sandbox().requests("/upload").size(), 0);

    // A report without pictures: six empty slots.
    auto *empty = open<PassReportDetailVc>(1, {}, {});
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(slotShowsPicture(empty, i)) << i;
}

// From the task detail: the rejected proof step opens the form with what was handed in; once the step has
// passed review, the read-only report opens instead.
TEST_F(ProofReportTest, TheTaskDetailOpensTheFormAndLaterTheReport)
{
    ASSERT_TRUE(storeLogin());
    const auto openStep = [this](int row) -> ui::ViewController * {
        auto *detail = new tasks::TaskDetailVC;
        detail->setTaskData({{"id", 1006}});
        show(detail);
        if (!waitFor([detail] { return detail->stepModels().size() == 3; }, kReplyWait))
            return nullptr;
        tap(detail->bottomBtn());
        advance(tasks::TaskActionSheetView::kSlideMs);
        auto *sheet = findView<tasks::TaskActionSheetView>(&window(), "TaskActionSheetView");
        if (!sheet)
            return nullptr;
        tap(sheet->btmBgView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
        advance(tasks::TaskActionSheetView::kSlideMs + kTransitionMs);
        return top();
    };
    auto *form = qobject_cast<PostReportNewVC *>(openStep(1));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->minCount, 2);
    ASSERT_EQ(form->viewArray().size(), 1);
    EXPECT_EQ(ReportFormVc::textOf(form->viewArray().first()), "FK-88231");
    ASSERT_EQ(form->imageArray().size(), 1);
    EXPECT_EQ(form->imageArray().first().key, "seed_topic_4_1.jpg");

    ASSERT_TRUE(sandbox().passStep(SandboxProcess::kDemoPhone, kProofStep));
    auto *report = qobject_cast<PassReportDetailVc *>(openStep(1));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->imageArray().size(), 1);
}

// The form and the read-only report as a person sees them, at both phone sizes: two rows, three pictures
// (the earlier one from the CDN) and one of them uploading.
class ProofReportScreenshotTest : public ProofReportTest, public ::testing::WithParamInterface<QSizeF>
{
protected:
    void settle() { ASSERT_TRUE(settlePictures()); }
};

TEST_P(ProofReportScreenshotTest, FormAndReport)
{
    setScreenSize(GetParam());
    ASSERT_TRUE(storeLogin());
    const QVariantList rows = inputs({{"game_id", "input"}, {"advice", "textarea"}});
    PostReportNewVC *form = openForm(2, rows);
    EXPECT_EQ(form->imageArray().size(), 0);
    screenshot("form_empty");
    form = openForm(2, rows,
                    {{"game_id", "FK-88231"}, {"advice", "第5关通关"}, {"imagePath", "seed_topic_4_1.jpg"}});
    addPictures(form, {picture(QColor(250, 200, 60), {600, 800}), picture(QColor(60, 160, 220), {900, 600})});
    ASSERT_TRUE(sandbox().setFault("/upload", {{"hang", true}, {"times", 1}}));
    tap(form->submitButton());
    ASSERT_TRUE(waitFor([this] { return storedKeys().size() == 1; }, kReplyWait));
    ASSERT_TRUE(waitFor([form] {
        int done = 0;
        for (kit::ProgressBtn *slot : form->slotButtons())
            done += slot->progress() == 1 && !slot->isStartUpLoad();
        return done == 1;
    }));
    settle();
    screenshot("form_uploading");
    EXPECT_GT(pixelsNear(QColor(0x6A, 0x7B, 0xE6), 24), 200) << "the earlier picture, from the CDN";
    EXPECT_GT(pixelsNear(QColor(250, 200, 60)), 200) << "a picture just added";
    ASSERT_TRUE(untilUploadFails());
    advance(3000);

    open<PassReportDetailVc>(2, rows,
                             {{"game_id", "FK-88231"},
                              {"advice", "第5关通关"},
                              {"imagePath", "seed_topic_4_1.jpg|seed_topic_1_1.jpg"}});
    settle();
    screenshot("passed_report");
    EXPECT_GT(pixelsNear(QColor(0x6A, 0x7B, 0xE6), 24), 200) << "the first picture of the report";
    EXPECT_GT(pixelsNear(QColor(0x4D, 0xB6, 0x7A), 24), 200) << "the second picture of the report";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProofReportScreenshotTest,
                         ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)),
                         [](const ::testing::TestParamInfo<QSizeF> &size) {
                             return size.param.width() == 375 ? "375x667" : "320x568";
                         });

} // namespace
} // namespace velunto::testing
