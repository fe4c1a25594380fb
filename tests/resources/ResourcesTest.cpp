// Every picture the screens ask for by name is compiled in, parses, has the size its place on screen
// expects, and draws something. Each one is also saved as a PNG under test-artifacts/pictures for a person
// to look at.
#include "platform/ui/views/Image.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

struct Picture
{
    const char *name;
    QSizeF size;
};

const Picture kPictures[] = {
    {"home0", {25, 25}},
    {"home1", {25, 25}},
    {"found0", {25, 25}},
    {"found1", {25, 25}},
    {"task0", {25, 25}},
    {"task1", {25, 25}},
    {"mine0", {25, 25}},
    {"mine1", {25, 25}},
    {"return", {35, 35}},
    {"pussBtn", {35, 35}},
    {"start0", {375, 667}},
    {"start1", {375, 667}},
    {"start2", {375, 667}},
    {"start4_0", {320, 480}},
    {"start4_1", {320, 480}},
    {"start4_2", {320, 480}},
    {"header_refresh_image", {150, 3}},
    {"refresh_header_image", {375, 100}},
    {"refresh_arrow", {15, 40}},
    {"usericon", {100, 100}},
    {"rightArrow", {15, 15}},
    {"right_arrow_white", {15, 15}},
    {"task_tips", {200, 200}},
    {"login_icon", {120, 120}},
    {"addImage", {100, 100}},
    {"rm_btn", {30, 30}},
};

class PictureTest : public ::testing::TestWithParam<Picture>
{
};

int paintedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

TEST_P(PictureTest, LoadsWithItsSizeAndDrawsSomething)
{
    const Picture picture = GetParam();
    const QString path = QStringLiteral(":/images/%1.svg").arg(QLatin1String(picture.name));

    QSvgRenderer renderer(path);
    ASSERT_TRUE(renderer.isValid()) << path.toStdString();
    EXPECT_EQ(renderer.viewBoxF().size(), picture.size);
    EXPECT_EQ(velunto::ui::Image::named(QLatin1String(picture.name)).size(), picture.size);

    // Drawn at twice the size, as on a phone screen, so thin lines are not lost.
    QImage image((picture.size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    EXPECT_GT(paintedPixels(image), image.width() * image.height() / 50) << "almost nothing drawn";

    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("test-artifacts/pictures"));
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(picture.name) + QStringLiteral(".png")));
}

INSTANTIATE_TEST_SUITE_P(Resources, PictureTest, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Picture> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
