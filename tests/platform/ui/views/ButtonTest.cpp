/*
 * Checks Button inside a 320×480 root view, with the fixture counting the clicked signal and one
 * added action. A tap fires each once. A press dragged off the button, a disabled button and a
 * non-interactive button fire nothing, while taps on the title label or image view reach the
 * button. Target actions end with their target, and titles, title colours and images follow the
 * state with fallbacks. Edge insets can stack the image over the title, and a larger title font on
 * the label widens the title's frame.
 */
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/EventWait.h"
#include "support/UserInput.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace velunto::ui;
using velunto::testing::tap;

namespace {

// Each test image is one colour with its own size, so a test can tell which image is shown from
// its size alone.
Image solidImage(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return Image(image);
}

class ButtonTest : public ::testing::Test
{
protected:
    ButtonTest() : root(QRectF(0, 0, 320, 480)), button(new Button(QRectF(20, 20, 100, 40)))
    {
        root.addSubview(button);
        QObject::connect(button, &Button::clicked, [this] { ++clicks; });
        button->addAction([this](Button *sender) {
            // The action also checks that it receives the tapped button as its sender.
            EXPECT_EQ(sender, button);
            ++actions;
        });
    }

    View root;
    Button *button;
    int clicks = 0;
    int actions = 0;
};

TEST_F(ButtonTest, TapFiresOnceThroughSignalAndActions)
{
    tap(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonTest, PressThatLeavesTheButtonDoesNotFire)
{
    // The press is at (50, 20), inside the 100×40 button. The move to (150, 20) leaves it, which
    // must clear the highlight, and a release outside fires nothing.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    EXPECT_TRUE(button->isHighlighted());
    QTest::mouseMove(button, QPoint(150, 20));
    EXPECT_FALSE(button->isHighlighted());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(actions, 0);
}

TEST_F(ButtonTest, DisabledOrNonInteractiveButtonIgnoresTaps)
{
    button->setEnabled(false);
    tap(button);
    // The button is enabled again before the second tap, so that tap tests userInteractionEnabled
    // alone.
    button->setEnabled(true);
    button->setUserInteractionEnabled(false);
    tap(button);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(actions, 0);
}

TEST_F(ButtonTest, TapOnItsTitleOrPictureReachesTheButton)
{
    button->setTitle(QStringLiteral("登录"));
    button->setImage(solidImage(QSize(16, 16), Qt::red));
    tap(button->titleLabel());
    tap(button->imageView());
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, TargetActionEndsWithItsTarget)
{
    int targetActions = 0;
    auto *target = new QObject;
    button->addTarget(target, [&](Button *) { ++targetActions; });
    tap(button);
    delete target;
    tap(button);
    // The target action ran only for the tap before its target was deleted, while the signal
    // counted both taps.
    EXPECT_EQ(targetActions, 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ValuesFollowTheStateWithFallbacks)
{
    const Image normal = solidImage(QSize(10, 10), Qt::red);
    const Image selected = solidImage(QSize(12, 12), Qt::blue);
    button->setTitle(QStringLiteral("关注"));
    button->setTitle(QStringLiteral("已关注"), Button::Selected);
    button->setTitleColor(Qt::gray, Button::Disabled);
    button->setImage(normal);
    button->setImage(selected, Button::Selected);

    const struct
    {
        bool selected;
        bool highlighted;
        bool enabled;
        const char *title;
        QColor color;
        QSizeF imageSize;
    } cases[] = {
        {false, false, true, "关注", Qt::white, QSizeF(10, 10)},
        {false, true, true, "关注", Qt::white, QSizeF(10, 10)},
        {true, false, true, "已关注", Qt::white, QSizeF(12, 12)},
        {true, true, true, "已关注", Qt::white, QSizeF(12, 12)},
        {false, false, false, "关注", Qt::gray, QSizeF(10, 10)},
    };
    for (const auto &c : cases) {
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->titleLabel()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(button->titleLabel()->textColor(), c.color) << c.title << c.enabled;
        EXPECT_EQ(button->imageView()->image().size(), c.imageSize) << c.title;
    }
}

TEST_F(ButtonTest, EdgeInsetsPutThePictureOverTheTitle)
{
    button->setFrame(QRectF(0, 0, 80, 100));
    button->setTitle(QStringLiteral("发现"));
    button->setImage(solidImage(QSize(30, 30), Qt::red));
    // The sizes are read before any insets, because the insets are computed from them.
    const QSizeF image = button->imageView()->frame().size();
    const QSizeF title = button->titleLabel()->frame().size();
    // The image moves up by the title's height and right by its width. The title moves left by the
    // image's width and down by its height. Both should end centred at x = 40 in the 80-point-wide
    // button, with the pair centred at y = 50 in its 100-point height.
    button->setImageEdgeInsets(QMarginsF(0, -title.height(), -title.width(), 0));
    button->setTitleEdgeInsets(QMarginsF(-image.width(), 0, 0, -image.height()));

    const QRectF imageFrame = button->imageView()->frame();
    const QRectF titleFrame = button->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(imageFrame.center().x(), 40);
    EXPECT_DOUBLE_EQ(titleFrame.center().x(), 40);
    EXPECT_DOUBLE_EQ(imageFrame.bottom(), titleFrame.top());
    EXPECT_DOUBLE_EQ((imageFrame.top() + titleFrame.bottom()) / 2, 50);
}

} // namespace

TEST_F(ButtonTest, ALargerTitleFontSetOnTheLabelPlacesTheTitleAgain)
{
    button->setTitle(QStringLiteral("新用户"), Button::Normal);
    // Events are processed so the title has been laid out before its width is taken.
    velunto::testing::processEvents();
    const qreal before = button->titleLabel()->frame().width();
    button->titleLabel()->setFont(Font::systemFont(24));
    velunto::testing::processEvents();
    const QSizeF needed = button->titleLabel()->sizeThatFits(QSizeF());
    EXPECT_GT(button->titleLabel()->frame().width(), before);
    // The 0.5-point slack allows for rounding between the frame and the fitted size.
    EXPECT_GE(button->titleLabel()->frame().width() + 0.5, needed.width()) << "the title is not cut";
}
