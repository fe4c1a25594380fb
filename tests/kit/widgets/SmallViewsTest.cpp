/*
 * Checks how a few small kit widgets lay out and react to their state. A text view's placeholder
 * follows whether the text is empty. A progress button's bar and percent label follow the upload
 * flag and progress. A top-and-bottom button lays out on a 320-point screen, and the label
 * measuring helper falls back to a default font.
 */
#include "kit/widgets/HVTools.h"
#include "kit/widgets/KQTextView.h"
#include "kit/widgets/ProgressBtn.h"
#include "kit/widgets/TopBtmBtn.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextMeasure.h"
#include "support/EventWait.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

namespace foundation = velunto::foundation;
namespace ui = velunto::ui;
namespace kit = velunto::testing;
using namespace velunto::kit;

namespace {

TEST(KQTextViewTest, PlaceholderShowsExactlyWhileTheTextIsEmpty)
{
    ui::Window window;
    window.makeKeyAndVisible();
    auto *textView = new KQTextView(QRectF(10, 80, 300, 120));
    window.presentOverlay(textView);
    textView->setPlaceholder("请输入您的意见");
    ui::Label *placeholder = textView->placeholderLabel();

    // The placeholder sits 5 points in from the top left and is measured in the view's size less
    // 10 each way: 300 - 10 = 290 and 120 - 10 = 110.
    const QSizeF expectedSize =
        ui::TextMeasure::sizeOfText("请输入您的意见", ui::Font::systemFont(14), QSizeF(290, 110));
    EXPECT_EQ(placeholder->frame(), QRectF(QPointF(5, 5), expectedSize));
    EXPECT_FALSE(placeholder->isViewHidden());

    // setText hides and shows the placeholder just as typing does; typing is then checked through
    // key input.
    textView->setText("abc");
    EXPECT_TRUE(placeholder->isViewHidden());
    textView->setText("");
    EXPECT_FALSE(placeholder->isViewHidden());

    kit::typeText(textView, "好");
    EXPECT_EQ(textView->text(), "好");
    EXPECT_TRUE(placeholder->isViewHidden());
}

class ProgressBtnTest : public ::testing::Test
{
protected:
    // Each TEST_F builds a fresh 80 by 80 button, so state from one test never carries into
    // another.
    ProgressBtn button{QRectF(0, 0, 80, 80)};
};

TEST_F(ProgressBtnTest, BarGeometryAndPercentText)
{
    struct Case
    {
        qreal progress;
        qreal fillWidth;
        QString percent;
        bool labelHidden;
    };
    // The fill width is progress times 80, for example 0.25 × 80 = 20. Zero hides the label, while
    // 0.005 shows " 0%". A one-digit percent gets a leading space and 100% gets none.
    const Case cases[] = {
        {0, 0, " 0%", true},
        {0.005, 0.4, " 0%", false},
        {0.25, 20, "25%", false},
        {1, 80, "100%", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.progress);
        button.setProgress(c.progress);
        // The 6-point bar sits four fifths of the way down the free height, (80 - 6) × 4 / 5 =
        // 59.2, rounded by half its height.
        EXPECT_EQ(button.bgView()->frame(), QRectF(0, (80 - 6) * 4.0 / 5, 80, 6));
        EXPECT_EQ(button.bgView()->cornerRadius(), 3);
        EXPECT_DOUBLE_EQ(button.progressView()->frame().width(), c.fillWidth);
        EXPECT_EQ(button.percentLabel()->frame(), QRectF(0, 0, 80, 6));
        EXPECT_EQ(button.percentLabel()->text(), c.percent);
        EXPECT_EQ(button.percentLabel()->isViewHidden(), c.labelHidden);
    }

    button.setProgressHeight(10);
    // With a 10-point bar the top becomes (80 - 10) × 4 / 5 = 56.
    EXPECT_EQ(button.bgView()->frame(), QRectF(0, 56, 80, 10));
}

TEST_F(ProgressBtnTest, StartingShowsAnEmptyBarEndingKeepsOnlyAFullOne)
{
    EXPECT_TRUE(button.bgView()->isViewHidden());
    button.setProgress(0.8);
    // Starting an upload resets a progress of 0.8 to zero, shows the empty bar and hides the
    // label.
    button.setIsStartUpLoad(true);
    EXPECT_FALSE(button.bgView()->isViewHidden());
    EXPECT_EQ(button.progress(), 0) << "a new upload starts from nothing";
    EXPECT_EQ(button.progressView()->frame().width(), 0);
    EXPECT_TRUE(button.percentLabel()->isViewHidden());

    button.setProgress(0.5);
    // Ending an upload with partial progress hides the bar; ending at full progress keeps it with
    // the label at 100%.
    button.setIsStartUpLoad(false);
    EXPECT_TRUE(button.bgView()->isViewHidden());

    button.setIsStartUpLoad(true);
    button.setProgress(1);
    button.setIsStartUpLoad(false);
    EXPECT_FALSE(button.bgView()->isViewHidden());
    EXPECT_EQ(button.percentLabel()->text(), "100%");
}

TEST(TopBtmBtnTest, FourAcrossASmallScreen)
{
    // The screen size is global, so it is set back at the end; the EXPECT checks do not stop the
    // test, so the reset always runs.
    ui::Window::setScreenSize(QSizeF(320, 568));
    const QSizeF size = TopBtmBtn::getBtnSize();
    // The height is the picture's top 12, plus its 61.25 side, plus the 35-point label: 108.25.
    EXPECT_EQ(size, QSizeF(61.25, 108.25));

    TopBtmBtn button(QRectF(QPointF(15, 100), size));
    ui::ImageView *picture = button.topImgView();
    auto *badge = new ui::View(QRectF(0, 0, 5, 5));
    picture->addSubview(badge);
    button.btmLabel()->setText("签到");
    // Setting the frame again after adding the badge and text, then running events and
    // layoutIfNeeded, makes the layout pass run with them in place.
    button.setFrame(QRectF(QPointF(15, 100), size));
    kit::processEvents();
    button.layoutIfNeeded();

    EXPECT_EQ(picture->frame(), QRectF(0, 12, 61.25, 61.25));
    EXPECT_EQ(picture->cornerRadius(), 61.25 / 2);
    EXPECT_TRUE(picture->clipsToBounds());
    // The badge inside the picture is stretched to the picture's full size, so layout also sizes
    // the picture's subviews.
    EXPECT_EQ(badge->frame(), QRectF(0, 0, 61.25, 61.25));
    EXPECT_EQ(button.btmLabel()->frame(), QRectF(0, 73.25, 61.25, 35));
    EXPECT_EQ(button.btmLabel()->font(), ui::Font::systemFont(15));
    EXPECT_EQ(button.btmLabel()->textAlignment(), Qt::AlignHCenter);
    ui::Window::setScreenSize(QSizeF(375, 667));
}

TEST(HVToolsTest, MeasuresInTheSystemFontOfFifteenByDefault)
{
    const QString text = "新用户专享任务，完成即可领取奖励";
    // A std::nullopt font measures in the system font of 15; the narrower width gives a taller
    // size because the text wraps.
    const QSizeF size = HVTools::getLabelWidthWithText(text, std::nullopt, QSizeF(100, 1000));
    EXPECT_EQ(size, ui::TextMeasure::sizeOfText(text, ui::Font::systemFont(15), QSizeF(100, 1000)));
    EXPECT_LE(size.width(), 100);
    EXPECT_GT(size.height(), HVTools::getLabelWidthWithText(text, std::nullopt, QSizeF(1000, 1000)).height());
}

} // namespace
