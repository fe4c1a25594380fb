/*
 * Checks the widget factories against a default-built platform view or against the arguments
 * passed. The tests cover which arguments are left at platform defaults, and how a corner radius
 * decides whether a border and clipping appear. They also cover which state pictures a button
 * gets, and how a view is shrunk to the extent of its subviews. Each factory returns a raw pointer
 * that the test owns through a unique_ptr.
 */
#include "kit/widgets/KQButton.h"
#include "kit/widgets/KQLabel.h"
#include "kit/widgets/KQTextField.h"
#include "kit/widgets/KQView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"

#include <gtest/gtest.h>
#include <memory>

using namespace velunto::kit;
using namespace velunto::ui;

namespace {

// An 8 by 8 picture of one colour, so pictures can be told apart by comparing their pixels with
// toImage.
Image solidImage(const QColor &color)
{
    QImage image(QSize(8, 8), QImage::Format_ARGB32);
    image.fill(color);
    return Image(image);
}

TEST(KQLabelTest, ShortMemberLeavesPlatformDefaultsAndFillsTheRest)
{
    // A default-built label supplies the platform's own font and text colour, which the short
    // member must leave untouched when given std::nullopt and an invalid colour.
    const Label platformDefault;
    std::unique_ptr<Label> label(KQLabel::labelFrame(QRectF(1, 2, 30, 40), std::nullopt, QColor()));

    EXPECT_EQ(label->frame(), QRectF(1, 2, 30, 40));
    EXPECT_EQ(label->font(), platformDefault.font());
    EXPECT_EQ(label->textColor(), platformDefault.textColor());
    // An invalid background colour comes out fully transparent rather than as the platform
    // default.
    EXPECT_EQ(label->backgroundColor().alpha(), 0);
    EXPECT_EQ(label->textAlignment(), Qt::AlignLeft);
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_TRUE(label->text().isEmpty());
}

TEST(KQLabelTest, FullMemberAppliesEveryArgument)
{
    std::unique_ptr<Label> label(KQLabel::labelFrame(QRectF(0, 0, 100, 20), Font::systemFont(12), Qt::red,
                                                     Qt::blue, Qt::AlignRight, 2, "任务"));

    EXPECT_EQ(label->font(), Font::systemFont(12));
    EXPECT_EQ(label->textColor(), QColor(Qt::red));
    EXPECT_EQ(label->backgroundColor(), QColor(Qt::blue));
    EXPECT_EQ(label->textAlignment(), Qt::AlignRight);
    EXPECT_EQ(label->numberOfLines(), 2);
    EXPECT_EQ(label->text(), "任务");
}

TEST(KQButtonTest, BorderOnlyWithACornerRadius)
{
    struct Case
    {
        float radius;
        QColor border;
        qreal expectedRadius;
        qreal expectedBorderWidth;
        bool clips;
    };
    // Row by row: no radius gives no border and no clipping even with a red border colour; a
    // radius with an invalid colour clips but draws no border; a radius with a valid colour adds a
    // one-point border.
    const Case cases[] = {
        {0, Qt::red, 0, 0, false},
        {4, QColor(), 4, 0, true},
        {4, Qt::red, 4, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radius);
        std::unique_ptr<Button> button(KQButton::buttonFrame(
            QRectF(0, 0, 80, 30), "确定", Qt::white, Font::systemFont(15), c.radius, c.border, QColor()));
        EXPECT_EQ(button->cornerRadius(), c.expectedRadius);
        EXPECT_EQ(button->borderWidth(), c.expectedBorderWidth);
        EXPECT_EQ(button->clipsToBounds(), c.clips);
        // The invalid last argument leaves the background transparent in every row.
        EXPECT_EQ(button->backgroundColor().alpha(), 0);
        EXPECT_EQ(button->titleLabel()->font(), Font::systemFont(15));
        EXPECT_EQ(button->titleColor(Button::Normal), QColor(Qt::white));
    }
}

TEST(KQButtonTest, PicturesPerState)
{
    const Image normal = solidImage(Qt::red);
    const Image selected = solidImage(Qt::green);

    std::unique_ptr<Button> single(KQButton::buttonFrame(QRectF(0, 0, 40, 40), "首页", normal));
    // The raw states 0, 1, 4 and 5 all give the one picture passed to the single-picture member.
    for (unsigned state : {0u, 1u, 4u, 5u})
        EXPECT_EQ(single->image(state).toImage(), normal.toImage()) << state;
    EXPECT_EQ(single->imageView()->contentMode(), ImageView::ContentMode::ScaleAspectFit);

    std::unique_ptr<Button> pair(KQButton::buttonFrame(QRectF(0, 0, 40, 40), normal, selected));
    // With a normal and a selected picture, the highlighted state shows the normal one, and
    // selecting the button switches its current picture to the selected one.
    EXPECT_EQ(pair->image(Button::Highlighted).toImage(), normal.toImage());
    pair->setSelected(true);
    EXPECT_EQ(pair->currentImage().toImage(), selected.toImage());
    EXPECT_TRUE(pair->currentTitle().isEmpty());

    // The background picture of the six-argument member is not used.
    std::unique_ptr<Button> ignoresBackground(KQButton::buttonFrame(QRectF(0, 0, 40, 40), "发现", Qt::black,
                                                                    normal, selected, solidImage(Qt::blue)));
    EXPECT_TRUE(ignoresBackground->backgroundImage(Button::Normal).isNull());
}

TEST(KQTextFieldTest, RadiusBorderBackgroundAndPlaceholder)
{
    std::unique_ptr<TextField> plain(
        KQTextField::TextFieldFrame(QRectF(0, 0, 200, 30), QColor(), std::nullopt, "手机号", 0, Qt::gray));
    // Even with a gray border colour, a zero radius leaves the border width at 0, as with
    // KQButton; the field clips in either case.
    EXPECT_EQ(plain->borderWidth(), 0);
    EXPECT_EQ(plain->backgroundColor().alpha(), 0);
    EXPECT_EQ(plain->placeholder(), "手机号");
    EXPECT_TRUE(plain->clipsToBounds());

    std::unique_ptr<TextField> framed(KQTextField::TextFieldFrame(
        QRectF(0, 0, 200, 30), Qt::black, Font::systemFont(14), "密码", 5, Qt::gray, Qt::white));
    EXPECT_EQ(framed->cornerRadius(), 5);
    // With a radius of 5 the same gray gives a one-point border; the second argument becomes the
    // text colour and the seventh the background.
    EXPECT_EQ(framed->borderWidth(), 1);
    EXPECT_EQ(framed->borderColor(), QColor(Qt::gray));
    EXPECT_EQ(framed->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(framed->font(), Font::systemFont(14));
    EXPECT_EQ(framed->textColor(), QColor(Qt::black));
}

TEST(KQViewTest, AutoAdaptSubViewsReachesTheFurthestEdges)
{
    View view(QRectF(10, 10, 300, 300));
    view.addSubview(new View(QRectF(0, 0, 50, 20)));
    view.addSubview(new View(QRectF(30, 15, 40, 40)));
    // The subviews reach x 0 to 70 (30 + 40) and y 0 to 55 (15 + 40), so the frame keeps its
    // origin (10, 10) and takes size 70 by 55, dropping its old 300 by 300.
    KQView::autoAdaptSubViews(&view);
    EXPECT_EQ(view.frame(), QRectF(10, 10, 70, 55));

    View empty(QRectF(5, 6, 100, 100));
    KQView::autoAdaptSubViews(&empty);
    // With no subviews the size falls to zero while the origin stays.
    EXPECT_EQ(empty.frame(), QRectF(5, 6, 0, 0));
}

} // namespace
