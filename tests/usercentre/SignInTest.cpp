#include "UserCentreTest.h"

#include "kit/settings/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/views/Image.h"
#include "support/Drag.h"
#include "support/UserInput.h"
#include "usercentre/FrameAnimation.h"
#include "usercentre/QianDaoMidView.h"
#include "usercentre/QianDaoVC.h"

#include <QJsonArray>

#include <cmath>
#include <ctime>

namespace velunto::testing {
namespace {

using usercentre::QianDaoVC;

constexpr int kSnapMs = QianDaoVC::kSpreadMs + QianDaoVC::kScaleMs + 2 * usercentre::FrameAnimation::kTickMs;

// The app and the sandbox run in a time zone far from China's, so the day must come from China time.
class SignInTest : public UserCentreTest
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("TZ", "America/Los_Angeles");
        tzset();
    }

    // The coins of the stored user, over the wire.
    int coins()
    {
        net::HttpClient client;
        int point = -1;
        client.get(sandbox().apiBase() + "/User/GetUserBonus?access_token=" + kit::storedAccessToken(),
                   &client, [&](const net::HttpResult &result) {
                       point =
                           result.json.toMap().value("data").toList().value(0).toMap().value("point").toInt();
                   });
        EXPECT_TRUE(waitFor([&] { return point >= 0; }));
        return point;
    }

    QianDaoVC *open()
    {
        auto *screen = new QianDaoVC;
        show(screen);
        EXPECT_TRUE(waitForReply(screen, "/User/RegistrationInfo"));
        settle();
        return screen;
    }

    // Lets the scroll to today, the spread and the circle's growth finish.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            advance(ui::ScrollView::kAnimationMs + kSnapMs);
    }

    static QString circleDay(QianDaoVC *screen) { return screen->midCircleView()->topLabel()->text(); }
    static qreal shiftOf(QianDaoVC *screen, int index)
    {
        return screen->labelViews().at(index)->x() - screen->homeX(index);
    }
};

TEST_F(SignInTest, FirstOfTheMonthInChinaWhileStillJanuaryHere)
{
    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    setClock("2024-01-31T16:30:00Z");
    QianDaoVC *screen = open();
    ASSERT_TRUE(screen->model());
    EXPECT_EQ(screen->labelViews().size(), 29);
    EXPECT_EQ(screen->midBgView()->contentOffset().x(), 0);
    EXPECT_EQ(screen->midBgView()->contentSize().width(), 33 * screen->cellWidth());
    EXPECT_EQ(circleDay(screen), "1号");
    EXPECT_FALSE(screen->midCircleView()->isViewHidden());
    EXPECT_EQ(shiftOf(screen, 0), 0);
    EXPECT_EQ(shiftOf(screen, 1), 20);
    EXPECT_EQ(shiftOf(screen, 2), 10);
    EXPECT_FALSE(screen->qiaoDaoBtn()->isViewHidden());
    EXPECT_EQ(screen->IndicatorLabel()->text(), "明日签到6Velunto币");
}

TEST_F(SignInTest, LastDayOfTheMonthHidesTomorrowsReward)
{
    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    setClock("2024-02-29T04:00:00Z");
    QianDaoVC *screen = open();
    EXPECT_EQ(circleDay(screen), "29号");
    EXPECT_TRUE(screen->IndicatorLabel()->isViewHidden());
    EXPECT_FALSE(screen->qiaoDaoBtn()->isViewHidden());
    EXPECT_EQ(shiftOf(screen, 27), -20);
    EXPECT_EQ(shiftOf(screen, 26), -10);
    screenshot("last_day");
}

// A run across the month's start counts on; signing in adds today's coins once.
TEST_F(SignInTest, RunAcrossMonthsAndSigningIn)
{
    ASSERT_TRUE(storeLogin("13800138001", "chenlu2024"));
    for (const char *day : {"2024-01-29T04:00:00Z", "2024-01-30T04:00:00Z", "2024-01-31T04:00:00Z"}) {
        setClock(day);
        signInOverTheWire();
    }
    setClock("2024-02-01T04:00:00Z");
    QianDaoVC *screen = open();
    EXPECT_EQ(screen->inforLabel()->text(), "3");
    EXPECT_EQ(screen->qiaoDaoBtn()->currentTitle(), "签到");
    const int reward = screen->model()->todayPoint;
    const int coinsBefore = coins();

    tap(screen->qiaoDaoBtn());
    tap(screen->qiaoDaoBtn());
    ASSERT_TRUE(waitFor([&] { return screen->qiaoDaoBtn()->currentTitle() == "已签到"; }));
    settle();
    EXPECT_EQ(logged("/User/Registration"), 4) << "three over the wire, one from the screen";
    EXPECT_EQ(screen->inforLabel()->text(), "4");
    EXPECT_DOUBLE_EQ(screen->midCircleView()->circlePersent(), double(4.0f / 29.0f));
    EXPECT_EQ(screen->model()->todayPoint, reward);
    EXPECT_EQ(coins(), coinsBefore + reward);

    // Signing in again the same day: the server refuses and says why; the coins stay.
    pop();
    QianDaoVC *again = open();
    EXPECT_EQ(again->qiaoDaoBtn()->currentTitle(), "已签到");
    tap(again->qiaoDaoBtn());
    EXPECT_TRUE(waitForText("今天已经签到过了"));
    EXPECT_EQ(again->inforLabel()->text(), "4");
    EXPECT_EQ(coins(), coinsBefore + reward);
}

// The screen takes one sign-in a day: after signing in at 23:59 China time, a tap after midnight signs in
// for the new day without reopening the screen.
TEST_F(SignInTest, ASignInJustBeforeMidnightLeavesTheNextDayOpen)
{
    const auto setBothClocks = [&](const char *utc) {
        setClock(utc);
        clock().setCurrentDateTime(QDateTime::fromString(utc, Qt::ISODate));
    };
    setBothClocks("2024-03-31T15:59:00Z");
    ASSERT_TRUE(storeLogin("13800138002", "wanghao88"));
    QianDaoVC *screen = open();
    EXPECT_EQ(circleDay(screen), "31号");
    tap(screen->qiaoDaoBtn());
    ASSERT_TRUE(waitFor([&] { return screen->qiaoDaoBtn()->currentTitle() == "已签到"; }));
    settle();
    const int sent = logged("/User/Registration");
    tap(screen->qiaoDaoBtn());
    EXPECT_FALSE(screen->hasOperationWithUrl("/User/Registration")) << "the same day: nothing is sent";

    setBothClocks("2024-03-31T16:00:30Z");
    tap(screen->qiaoDaoBtn());
    EXPECT_TRUE(screen->hasOperationWithUrl("/User/Registration"));
    ASSERT_TRUE(waitFor([&] { return screen->model()->today == 1; }));
    EXPECT_EQ(logged("/User/Registration"), sent + 1);
    EXPECT_TRUE(screen->model()->registration);
    settle();
    EXPECT_EQ(circleDay(screen), "1号");
    EXPECT_EQ(screen->qiaoDaoBtn()->currentTitle(), "已签到");
}

// The strip rests on the day whose cell holds the middle: exactly half a cell rounds down.
TEST_F(SignInTest, DraggedStripSnapsToTheNearestDay)
{
    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    setClock("2024-01-31T16:30:00Z");
    QianDaoVC *screen = open();
    const qreal n = screen->cellWidth();
    struct Case
    {
        qreal cells;
        const char *day;
    };
    // Rounding: exactly half a cell goes down, anything more goes up.
    for (const Case c : {Case{2.5, "3号"}, Case{2.51, "4号"}, Case{0.49, "1号"}}) {
        SCOPED_TRACE(c.day);
        screen->scrollViewWillBeginDragging(screen->midBgView());
        screen->midBgView()->setContentOffset(QPointF(c.cells * n, 0));
        screen->scrollViewDidEndDragging(screen->midBgView(), false);
        settle();
        EXPECT_EQ(circleDay(screen), c.day);
    }

    // A finger drag comes to rest on a whole day, away from today: the button goes; a tap on the circle
    // brings today back.
    drag(screen->midBgView(), QPointF(-2.3 * n, 0), 10, Release::Hold, QPointF(20, n / 2));
    settle();
    const qreal cells = screen->midBgView()->contentOffset().x() / n;
    EXPECT_EQ(cells, std::round(cells));
    EXPECT_GE(cells, 1);
    EXPECT_EQ(circleDay(screen), QString("%1号").arg(int(cells) + 1));
    EXPECT_TRUE(screen->qiaoDaoBtn()->isViewHidden());
    tap(screen->midCircleView());
    settle();
    EXPECT_EQ(circleDay(screen), "1号");
    EXPECT_FALSE(screen->qiaoDaoBtn()->isViewHidden());
}

// A month record the strip cannot be placed from is refused whole; what the screen showed stays.
TEST_F(SignInTest, InvalidMonthRecordsKeepTheScreen)
{
    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    setClock("2024-02-14T04:00:00Z");
    QianDaoVC *screen = open();
    screenshot("mid_month");
    // The circle's middle line, made when the circle first lays out, after it is shown.
    usercentre::QianDaoMidView *circle = screen->midCircleView();
    const QImage drawn = circle->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(circle->width() / 2, circle->height() / 2), QColor(48, 193, 220));
    const QJsonArray days{QJsonObject{{"registration", "no"}, {"todayPoint", "5"}, {"continuous", "0"}}};
    const auto record = [&](const QJsonValue &today, const QJsonValue &monthData,
                            const QJsonValue &continuous) {
        return json({{"status", true},
                     {"data", QJsonArray{QJsonObject{{"registration", "no"},
                                                     {"continuous", continuous},
                                                     {"today", today},
                                                     {"todayPoint", 5},
                                                     {"monthData", monthData}}}}});
    };
    for (const QString &body : {record(1, QJsonArray{}, "0"), record(0, days, "0"), record(2, days, "0"),
                                record(1, days, "abc"), record(1, QJsonValue(), "0")}) {
        SCOPED_TRACE(body.toStdString());
        replyOnce("/User/Registration", body);
        tap(screen->qiaoDaoBtn());
        ASSERT_TRUE(waitForText("服务器数据出错"));
        EXPECT_EQ(screen->labelViews().size(), 29);
        EXPECT_EQ(circleDay(screen), "14号");
        advance(3000);
    }
}

TEST_F(SignInTest, RulesOverlayGrowsAndGoesAway)
{
    ASSERT_TRUE(storeLogin("13800138003", "linxi666"));
    QianDaoVC *screen = open();
    tap(findView<ui::Button>(screen->view(), "ruleBtn"));
    advance(QianDaoVC::kRuleMs + 40);
    ASSERT_TRUE(screen->ruleView());
    EXPECT_TRUE(isShowingIn(screen->ruleView(), &window()));
    screenshot("rules");
    tap(screen->ruleView());
    advance(QianDaoVC::kRuleMs + 40);
    EXPECT_FALSE(screen->ruleView()->parent());
}

// Every line of the rules keeps a margin from the card's right edge (the card is the picture, 300 wide).
TEST_F(SignInTest, TheRulesKeepClearOfTheCardsEdge)
{
    constexpr int kScale = 2;
    const QImage card = ui::Image::named("rule").toImage(kScale);
    ASSERT_EQ(card.width(), 300 * kScale);
    const auto isText = [](QColor colour) { return colour.alpha() > 0 && colour.lightness() < 160; };
    int edgeInk = 0;
    int bodyInk = 0;
    // Below the title band.
    for (int y = 70 * kScale; y < card.height(); ++y) {
        for (int x = 0; x < card.width(); ++x) {
            if (!isText(card.pixelColor(x, y)))
                continue;
            ++bodyInk;
            if (x >= (300 - 16) * kScale)
                ++edgeInk;
        }
    }
    EXPECT_GT(bodyInk, 1000) << "the rules are drawn";
    EXPECT_EQ(edgeInk, 0) << "text within 16 points of the right edge";
}

} // namespace
} // namespace velunto::testing
