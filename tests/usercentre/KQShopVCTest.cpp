/*
 * Checks the shop screen's coming-soon notice at two phone sizes. A shared helper sizes the screen
 * and shows the shop with its back button. It then checks the title, the square picture centred on
 * the content area, and the two lines of text stacked below the picture.
 */
#include "usercentre/KQShopVC.h"
#include "platform/ui/containers/Window.h"
#include "platform/ui/views/ImageView.h"
#include "support/ViewQuery.h"
#include "support/screen/ScreenTest.h"

namespace velunto::testing {
namespace {

class KQShopVCTest : public ScreenTest
{
protected:
    void showsTheNotice(const QSizeF &size);
};

void KQShopVCTest::showsTheNotice(const QSizeF &size)
{
    setScreenSize(size);
    auto *shop = new usercentre::KQShopVC;
    shop->setIsSHowBack(true);
    show(shop);
    const qreal w = size.width();
    EXPECT_EQ(shop->nvTitleLabel()->text(), QStringLiteral("Velunto币商城"));
    auto *picture = findView<ui::ImageView>(&window(), "shopImgView");
    ASSERT_NE(picture, nullptr);
    const qreal h = shop->viewContent()->height();
    // At 375 wide, the picture is 187.5 square with its left edge at 93.75, and its centre sits
    // half-way down the content view.
    EXPECT_EQ(picture->frame(), QRectF(w / 4, h / 2 - w / 2, w / 2, w / 2));
    QWidget *title = findByText(&window(), QStringLiteral("程序员加班开发中"));
    QWidget *hint = findByText(&window(), QStringLiteral("敬请期待..."));
    ASSERT_TRUE(title && hint);
    EXPECT_EQ(title->geometry().top(), qRound(picture->frame().bottom() + 10));
    EXPECT_EQ(hint->geometry().top(), title->geometry().top() + 30);
    screenshot("notice");
}

TEST_F(KQShopVCTest, ShowsTheComingSoonNotice)
{
    showsTheNotice({375, 667});
}

TEST_F(KQShopVCTest, ShowsTheComingSoonNoticeOnASmallScreen)
{
    showsTheNotice({320, 568});
}

} // namespace
} // namespace velunto::testing
