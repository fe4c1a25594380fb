/*
 * Tests how Label wraps and truncates text, how it shows markup as plain text, its coloured text
 * runs, and how Font maps face names. The parameterised suite measures each text with
 * TextMeasure::sizeOfText. It then sizes a Label to fit the same width and checks that the frame,
 * the displayed lines and the line count agree with that measurement, so Label and TextMeasure
 * must wrap alike.
 */
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextMeasure.h"

#include <QFontInfo>
#include <QSet>
#include <gtest/gtest.h>

using namespace velunto::ui;

namespace {

// One wrapping case: the text, how to break it and the width in points to wrap it within, with
// name labelling the case in test output.
struct WrapCase
{
    const char *name;
    QString text;
    LineBreakMode mode;
    qreal width;
};

const QString kEnglish = QStringLiteral("The quick brown fox jumps over the lazy dog again and again");
const QString kChinese = QStringLiteral("完成任务即可获得奖励，每天都有新的任务等你来领取，快来试试吧");

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const WrapCase &c, std::ostream *os)
{
    *os << c.name;
}

class LabelWrapTest : public ::testing::TestWithParam<WrapCase>
{
};

// A label given the measured size shows the whole text, in as many lines as the measured height holds.
TEST_P(LabelWrapTest, ShowsWhatWasMeasured)
{
    const WrapCase &c = GetParam();
    const QFont font = Font::systemFont(14);
    // The measured height, divided by the height of one line, is the number of lines the label
    // should show.
    const QSizeF measured = TextMeasure::sizeOfText(c.text, font, c.width, c.mode);

    Label label(QRectF(0, 0, c.width, 0));
    label.setFont(font);
    // Zero lifts the label's default line count so it can show every measured line.
    label.setNumberOfLines(0);
    label.setLineBreakMode(c.mode);
    label.setText(c.text);
    label.sizeToFit();

    EXPECT_LE(measured.width(), c.width);
    // The frame is the measurement rounded up to whole points, with the width capped at the width
    // given. For example, a measured width of 100.2 against 100.5 gives 100.5, not 101.
    EXPECT_EQ(label.frame().size(),
              QSizeF(qMin(std::ceil(measured.width()), c.width), std::ceil(measured.height())));
    const QStringList lines = label.displayedLines();
    // Joined, the lines give back the text without its newline, so wrapping neither loses nor adds
    // characters.
    EXPECT_EQ(lines.join(QString()), QString(c.text).remove(QLatin1Char('\n')));
    EXPECT_GT(lines.size(), 1);
    const qreal lineHeight = TextMeasure::sizeOfText(QStringLiteral("字"), font, 0).height();
    // Each line is as tall as one line holding a single character, so the line count times that
    // height must match the measured height to within 0.01.
    EXPECT_NEAR(measured.height(), lines.size() * lineHeight, 0.01);
    // Trimmed so that a trailing space left by word wrapping does not count against the width.
    for (const QString &line : lines)
        EXPECT_LE(TextMeasure::sizeOfText(line.trimmed(), font, 0).width(), c.width) << line.toStdString();

    // English words stay whole with word wrapping; wrapping by characters splits some.
    if (c.text == kEnglish) {
        // A line that does not end in a space ended inside a word. The last line is skipped
        // because it ends with the text itself.
        int splitWords = 0;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            splitWords += lines[i].endsWith(QLatin1Char(' ')) ? 0 : 1;
        // Words must be split when the mode is CharWrap, and only then.
        EXPECT_EQ(splitWords > 0, c.mode == LineBreakMode::CharWrap)
            << lines.join(QLatin1Char('|')).toStdString();
    }
}

// The 100.5 widths are fractional, which exercises the width cap on the rounded-up frame. The
// LineBreak case checks that an explicit newline starts a new line.
INSTANTIATE_TEST_SUITE_P(
    Texts, LabelWrapTest,
    ::testing::Values(WrapCase{"EnglishWords", kEnglish, LineBreakMode::WordWrap, 120},
                      WrapCase{"EnglishChars", kEnglish, LineBreakMode::CharWrap, 120},
                      WrapCase{"ChineseWords", kChinese, LineBreakMode::WordWrap, 100.5},
                      WrapCase{"ChineseChars", kChinese, LineBreakMode::CharWrap, 100.5},
                      WrapCase{"Mixed", QStringLiteral("任务奖励 reward 12.50 元，已到账"),
                               LineBreakMode::WordWrap, 90},
                      WrapCase{"LineBreak", QStringLiteral("您已完成所有步骤\n请耐心等待审核"),
                               LineBreakMode::WordWrap, 300}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// A label with the default line count shows one line, ending in U+2026, the horizontal ellipsis,
// when the text does not fit. With two lines, the first line is an untouched prefix and the
// ellipsis goes on the second.
TEST(LabelTest, TruncatesTheTailOfTheLastLineThatShows)
{
    Label oneLine(QRectF(0, 0, 80, 20));
    oneLine.setFont(Font::systemFont(14));
    oneLine.setText(kChinese);
    ASSERT_EQ(oneLine.displayedLines().size(), 1);
    EXPECT_TRUE(oneLine.displayedLines().first().endsWith(QChar(0x2026)));

    Label twoLines(QRectF(0, 0, 80, 100));
    twoLines.setFont(Font::systemFont(14));
    twoLines.setNumberOfLines(2);
    twoLines.setText(kChinese);
    const QStringList lines = twoLines.displayedLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(kChinese.startsWith(lines.first()));
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
}

// Tags are not interpreted: the displayed line is the string exactly as given.
TEST(LabelTest, ShowsMarkupAsPlainText)
{
    Label label(QRectF(0, 0, 300, 30));
    label.setText(QStringLiteral("<b>加粗</b><img src=x>"));
    EXPECT_EQ(label.displayedLines(), QStringList{QStringLiteral("<b>加粗</b><img src=x>")});
}

// sizeToFit on a label with the default line count keeps the origin and shows the whole text on
// one line.
TEST(LabelTest, SingleLineLabelFitsItsWholeTextOnOneLine)
{
    Label label(QRectF(10, 20, 30, 10));
    label.setText(QStringLiteral("首页任务"));
    label.sizeToFit();
    EXPECT_EQ(label.frame().topLeft(), QPointF(10, 20));
    EXPECT_EQ(label.displayedLines(), QStringList{QStringLiteral("首页任务")});
}

TEST(TextMeasureTest, BoundingBoxCapsTheHeight)
{
    const QFont font = Font::systemFont(14);
    const QString longText = kChinese.repeated(8);
    // Measured against a width alone, eight copies of the text stand over 200 high. A 213.3x200
    // box caps the height at exactly 200.
    EXPECT_GT(TextMeasure::sizeOfText(longText, font, 213.3, LineBreakMode::CharWrap).height(), 200);
    EXPECT_EQ(TextMeasure::sizeOfText(longText, font, QSizeF(213.3, 200), LineBreakMode::CharWrap).height(),
              200);
    // Empty text measures zero by zero.
    EXPECT_EQ(TextMeasure::sizeOfText(QString(), font, 100), QSizeF(0, 0));
}

TEST(FontTest, NamedFacesMapOntoTheAppFamilyWithTheirWeight)
{
    const struct
    {
        const char *name;
        QFont::Weight weight;
    } cases[] = {{"HelveticaNeue-Bold", QFont::Bold},
                 {"Helvetica", QFont::Normal},
                 {"STHeitiSC-Light", QFont::Light},
                 {"HelveticaNeue-Medium", QFont::Medium}};
    // Each face name must give a font with that name's weight and the pixel size asked for.
    for (const auto &c : cases) {
        const QFont font = Font::fontWithName(QString::fromLatin1(c.name), 10);
        EXPECT_EQ(font.weight(), c.weight) << c.name;
        EXPECT_EQ(font.pixelSize(), 10) << c.name;
    }
    // QFontInfo reports the font actually matched, so this checks that the bold system font
    // resolves to the app's family and really is bold.
    EXPECT_EQ(QFontInfo(Font::boldSystemFont(19)).family(), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_TRUE(QFontInfo(Font::boldSystemFont(19)).bold());
}

} // namespace

// The full-block characters fill their cells, so the pixel row at y 15 shows each run's colour
// solidly.
TEST(LabelTest, DrawsEachRunInItsColourUntilPlainTextReplacesThem)
{
    Label label(QRectF(0, 0, 200, 30));
    label.setFont(Font::systemFont(20));
    label.setTextColor(Qt::blue);
    label.setTextRuns(
        {{QStringLiteral("██"), QColor(48, 48, 48)}, {QStringLiteral("██"), QColor(245, 73, 117)}});
    // text() is the runs joined together.
    EXPECT_EQ(label.text(), QStringLiteral("████"));
    // Collects every colour on row 15 of a fresh render of the label.
    const auto colours = [&] {
        QSet<QRgb> seen;
        const QImage image = label.grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            seen << image.pixelColor(x, 15).rgb();
        return seen;
    };
    QSet<QRgb> seen = colours();
    EXPECT_TRUE(seen.contains(QColor(48, 48, 48).rgb()));
    EXPECT_TRUE(seen.contains(QColor(245, 73, 117).rgb()));
    // The runs' colours take the place of the label's own text colour.
    EXPECT_FALSE(seen.contains(QColor(Qt::blue).rgb()));

    // A line shortened at its end keeps the colours of what it still shows.
    label.setTextRuns({{QStringLiteral("██"), QColor(48, 48, 48)},
                       {QStringLiteral("████████████████████"), QColor(245, 73, 117)}});
    // The cut falls inside the second run, so its colour must still appear while the text colour
    // must not.
    seen = colours();
    EXPECT_TRUE(seen.contains(QColor(245, 73, 117).rgb()));
    EXPECT_FALSE(seen.contains(QColor(Qt::blue).rgb()));

    // Setting plain text drops the runs, so the label's text colour returns.
    label.setText(QStringLiteral("████"));
    EXPECT_TRUE(label.textRuns().isEmpty());
    seen = colours();
    EXPECT_TRUE(seen.contains(QColor(Qt::blue).rgb()));
    EXPECT_FALSE(seen.contains(QColor(245, 73, 117).rgb()));
}
