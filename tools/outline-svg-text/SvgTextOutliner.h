#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Replaces every <text> element of a drawing by a <path> of its glyphs' outlines, laid out as the SVG
// renderer lays the text out (baseline at y, anchored at x), in the same fill. A drawing without text
// then draws without loading a font. Only plain text elements are taken: each names its own
// font-family and font-size; a text element with an attribute or a child this does not know is an
// error, so that no drawing loses a part of its look without a word.
class SvgTextOutliner
{
public:
    // The outlined drawing, or nothing with the reason in error.
    static std::optional<QByteArray> outline(const QByteArray &svg, QString *error);
};
