/*
 * Replaces each text element of an SVG document with a path element holding the glyph outlines of
 * its text, so the drawing no longer needs the font when rendered. outline() finds text elements
 * with a regular expression and copies the source between them unchanged. outlinedElement() reads
 * an element's attributes, lays out its text in the named font at a large pixel size, and maps the
 * outline to the element's position, size and anchor. pathData() and number() turn the mapped
 * outline into compact path data. Any unhandled attribute, child element or unclosed text element
 * fails the whole conversion with a message in *error.
 */
#include "SvgTextOutliner.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTransform>

namespace {

// Glyphs are laid out this large and scaled down, so the outlines are the font's own shapes and not
// shapes hinted for one small size.
constexpr int kLayoutPixelSize = 1000;

QString number(qreal value)
{
    // Two decimals, then trailing zeros and a bare point are dropped: 12.50 becomes 12.5 and 3.00
    // becomes 3, and a rounded -0.00 ends as 0 instead of -0.
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString pathData(const QPainterPath &path)
{
    QString data;
    // Each element adds its command letter and its coordinates. A cubic curve is one
    // CurveToElement followed by two data elements, so its three points come out as C1 2 3 4 5 6.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            data += QLatin1Char('M');
            break;
        case QPainterPath::LineToElement:
            data += QLatin1Char('L');
            break;
        case QPainterPath::CurveToElement:
            data += QLatin1Char('C');
            break;
        case QPainterPath::CurveToDataElement:
            data += QLatin1Char(' ');
            break;
        }
        data += number(element.x) + QLatin1Char(' ') + number(element.y);
    }
    return data;
}

QString unescaped(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // &amp; is replaced last, so a text such as &amp;lt; ends as the literal &lt; instead of being
    // decoded twice to <.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

std::optional<QString> outlinedElement(const QString &attributeText, const QString &content, QString *error)
{
    // Only double-quoted attributes whose names are letters and hyphens are matched; anything else
    // in the tag is passed over.
    static const QRegularExpression attributePattern(QStringLiteral(R"(([A-Za-z-]+)="([^"]*)\")"));
    static const QStringList known = {QStringLiteral("x"),
                                      QStringLiteral("y"),
                                      QStringLiteral("font-family"),
                                      QStringLiteral("font-size"),
                                      QStringLiteral("font-weight"),
                                      QStringLiteral("fill"),
                                      QStringLiteral("fill-opacity"),
                                      QStringLiteral("text-anchor")};
    QHash<QString, QString> attributes;
    for (const auto &match : attributePattern.globalMatch(attributeText)) {
        // An attribute outside the list fails the element instead of being dropped, so nothing the
        // outline cannot carry over is lost silently.
        if (!known.contains(match.captured(1))) {
            *error = QStringLiteral("a text element has the attribute %1, which is not outlined")
                         .arg(match.captured(1));
            return std::nullopt;
        }
        attributes.insert(match.captured(1), match.captured(2));
    }
    bool xOk = false, yOk = false, sizeOk = false;
    const qreal x = attributes.value(QStringLiteral("x")).toDouble(&xOk);
    const qreal y = attributes.value(QStringLiteral("y")).toDouble(&yOk);
    const qreal size = attributes.value(QStringLiteral("font-size")).toDouble(&sizeOk);
    const QString family = attributes.value(QStringLiteral("font-family"));
    if (!xOk || !yOk || !sizeOk || size <= 0 || family.isEmpty()) {
        *error = QStringLiteral("a text element lacks x, y, font-size or font-family: \"%1\"").arg(content);
        return std::nullopt;
    }

    QFont font(family);
    font.setPixelSize(kLayoutPixelSize);
    // Hinting is turned off, so the outlines are not snapped to the pixel grid of the layout size.
    font.setHintingPreference(QFont::PreferNoHinting);
    const QString weight = attributes.value(QStringLiteral("font-weight"), QStringLiteral("normal"));
    // Only two weights are made: bold, or a number of 600 and up, gives Bold, and anything else,
    // including text that is not a number, gives Normal.
    font.setWeight(weight == QLatin1String("bold") || weight.toInt() >= 600 ? QFont::Bold : QFont::Normal);
    const QString text = unescaped(content);
    QPainterPath glyphs;
    // The text is laid out with its baseline at the origin, so the element's y becomes the
    // baseline after placement.
    glyphs.addText(0, 0, font, text);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    const QString anchor = attributes.value(QStringLiteral("text-anchor"), QStringLiteral("start"));
    // The anchor shift is in layout units, taken before scaling: a 400-unit advance anchored
    // middle shifts by 200 units, which at font-size 20 (scale 0.02) is 4 pixels.
    const qreal shift = anchor == QLatin1String("middle") ? advance / 2
                        : anchor == QLatin1String("end")  ? advance
                                                          : 0;
    const qreal scale = size / kLayoutPixelSize;
    QTransform placement;
    placement.translate(x, y);
    placement.scale(scale, scale);
    // The steps apply to each point in reverse order: shift by the anchor, scale to font-size,
    // then move to x, y. With x 10, font-size 20 and a start anchor, layout x 500 lands at 10 +
    // 500 × 0.02 = 20.
    placement.translate(-shift, 0);

    QString element = QStringLiteral("<path d=\"%1\" fill=\"%2\"")
                          .arg(pathData(placement.map(glyphs)),
                               attributes.value(QStringLiteral("fill"), QStringLiteral("#000000")));
    // fill defaults to black when absent; fill-opacity is copied only when given.
    if (attributes.contains(QStringLiteral("fill-opacity")))
        element +=
            QStringLiteral(" fill-opacity=\"%1\"").arg(attributes.value(QStringLiteral("fill-opacity")));
    return element + QStringLiteral("/>");
}

} // namespace

std::optional<QByteArray> SvgTextOutliner::outline(const QByteArray &svg, QString *error)
{
    // Non-greedy, and dot matches newlines, so each text element ends at its own first closing tag
    // even across lines.
    static const QRegularExpression textPattern(QStringLiteral(R"(<text\b([^>]*)>(.*?)</text\s*>)"),
                                                QRegularExpression::DotMatchesEverythingOption);
    const QString source = QString::fromUtf8(svg);
    QString result;
    qsizetype copied = 0;
    for (const auto &match : textPattern.globalMatch(source)) {
        // A < inside the content means a child element, and the whole conversion is refused.
        if (match.captured(2).contains(QLatin1Char('<'))) {
            *error = QStringLiteral("a text element has children, which are not outlined");
            return std::nullopt;
        }
        const auto outlined = outlinedElement(match.captured(1), match.captured(2), error);
        if (!outlined)
            return std::nullopt;
        // The source between the previous match and this one is copied unchanged before the
        // replacement.
        result += QStringView(source).mid(copied, match.capturedStart() - copied);
        result += *outlined;
        copied = match.capturedEnd();
    }
    result += QStringView(source).mid(copied);
    // A <text left over after the replacements is an opening tag the pattern did not match, such
    // as one that is never closed.
    if (result.contains(QLatin1String("<text"))) {
        *error = QStringLiteral("a text element is not closed");
        return std::nullopt;
    }
    return result.toUtf8();
}
