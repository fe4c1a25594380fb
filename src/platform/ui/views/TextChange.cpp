/*
 * Finds the one replaced range between two strings by trimming their common head and tail.
 */
#include "TextChange.h"

namespace velunto::ui {

TextChange TextChange::between(const QString &before, const QString &after)
{
    const int shorter = int(qMin(before.size(), after.size()));
    int head = 0;
    while (head < shorter && before.at(head) == after.at(head))
        ++head;
    int tail = 0;
    // Stopping at shorter - head keeps the head and tail from overlapping: "aa" to "aaa" gives
    // range {2,0} and replacement "a".
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    TextChange change;
    change.range = TextRange{head, int(before.size()) - head - tail};
    change.replacement = after.mid(head, after.size() - head - tail);
    return change;
}

} // namespace velunto::ui
