/*
 * Builds every app font from one family, differing only in pixel size, weight and slant;
 * fontWithName reads the weight and slant from the part of the name after the first hyphen.
 */
#include "Font.h"

namespace velunto::ui {

namespace {
const QString kFamily = QStringLiteral("Noto Sans CJK SC");
}

QFont Font::make(qreal size, QFont::Weight weight, bool italic)
{
    QFont font(kFamily);
    // The pixel size is whole and at least 1: 14.6 gives 15 and 0.4 gives 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    font.setItalic(italic);
    // Unhinted outlines give the fractional advances that text measuring reports.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont Font::systemFont(qreal size)
{
    return make(size, QFont::Normal, false);
}

QFont Font::boldSystemFont(qreal size)
{
    return make(size, QFont::Bold, false);
}

QFont Font::fontWithName(const QString &name, qreal size)
{
    const QString style = name.section(QLatin1Char('-'), 1).toLower();
    QFont::Weight weight = QFont::Normal;
    // Bold words are checked first, so "SemiBold" counts as bold. A name without a hyphen has an
    // empty style and stays Normal and upright.
    if (style.contains(QLatin1String("bold")) || style.contains(QLatin1String("heavy")) ||
        style.contains(QLatin1String("black")))
        weight = QFont::Bold;
    else if (style.contains(QLatin1String("medium")))
        weight = QFont::Medium;
    else if (style.contains(QLatin1String("light")) || style.contains(QLatin1String("thin")))
        weight = QFont::Light;
    const bool italic = style.contains(QLatin1String("italic")) || style.contains(QLatin1String("oblique"));
    return make(size, weight, italic);
}

} // namespace velunto::ui
