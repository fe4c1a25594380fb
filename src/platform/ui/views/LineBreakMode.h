#pragma once

namespace velunto::ui {

// How text that is wider than its box is broken into lines.
enum class LineBreakMode {
    WordWrap,     // between words (and between CJK characters); a word wider than the box is split
    CharWrap,     // between any two characters
    TruncateTail, // as WordWrap, and the last line that shows ends in "…" when text is left over
};

} // namespace velunto::ui
