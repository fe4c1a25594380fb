#pragma once

#include <QString>

namespace velunto::ui {

// A range of characters: where it starts and how many it covers.
struct TextRange
{
    int location = 0;
    int length = 0;
    bool operator==(const TextRange &other) const = default;
};

// One edit of a text: the range of the old text that was replaced and what replaced it.
struct TextChange
{
    TextRange range;
    QString replacement;

    // The smallest change that turns `before` into `after` (the common head and tail are kept).
    static TextChange between(const QString &before, const QString &after);
};

} // namespace velunto::ui
