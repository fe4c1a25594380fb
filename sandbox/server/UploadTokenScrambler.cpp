/*
 * Applies the header's rearrangement. For example, "abcdefghi" first becomes "bcdefghia", which
 * reversed gives "aihgfedcb".
 */
#include "server/UploadTokenScrambler.h"

#include <algorithm>

namespace velunto::sandbox {

namespace {

QString reversed(QString text)
{
    std::reverse(text.begin(), text.end());
    return text;
}

} // namespace

QString UploadTokenScrambler::scramble(const QString &token)
{
    if (token.size() <= kShift)
        return {};
    return reversed(token.right(kShift) + token.left(token.size() - kShift));
}

} // namespace velunto::sandbox
