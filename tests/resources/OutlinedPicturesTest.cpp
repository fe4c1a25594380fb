// The start pictures are compiled in with their text turned into outlines: they must carry no text (no
// font is loaded to draw them at launch) and look as the drawings with text that they are made from.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

QImage rendered(const QByteArray &svg)
{
    QSvgRenderer renderer(svg);
    // Twice the size, as on a phone screen.
    QImage image((renderer.viewBoxF().size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class OutlinedPictureTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(OutlinedPictureTest, HasNoTextAndLooksAsItsSource)
{
    const QString name = QLatin1String(GetParam());
    const QByteArray source =
        contents(QStringLiteral(VELUNTO_SOURCE_DIR "/resources/images/%1.svg").arg(name));
    const QByteArray outlined = contents(QStringLiteral(":/images/%1.svg").arg(name));
    ASSERT_TRUE(source.contains("<text")) << "the source keeps its text";
    EXPECT_FALSE(outlined.contains("<text"));

    const QImage expected = rendered(source);
    const QImage actual = rendered(outlined);
    ASSERT_EQ(actual.size(), expected.size());
    // The outlines are drawn unhinted, so edges may differ by a shade; a misplaced or missing word
    // moves the mean by far more.
    qint64 difference = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = expected.pixel(x, y), b = actual.pixel(x, y);
            difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        }
    }
    EXPECT_LT(double(difference) / (3.0 * expected.width() * expected.height()), 0.5);
}

INSTANTIATE_TEST_SUITE_P(StartPictures, OutlinedPictureTest,
                         ::testing::Values("start0", "start1", "start2", "start4_0", "start4_1", "start4_2"));

} // namespace
