#pragma once

#include <QString>

namespace velunto::sandbox {

// The token reply carries the object-store upload token in a scrambled form, which the app restores
// before it stores it. The one rearrangement, agreed with the app:
//   scrambled = the token's last kShift characters, then the rest of the token, then reversed as a whole.
// Restoring reverses the text and moves its first kShift characters back to the end.
// Issued tokens are 40 lower-case hexadecimal digits, so they are always longer than kShift.
class UploadTokenScrambler
{
public:
    static constexpr int kShift = 8;
    // A text of kShift characters or fewer gives a null string.
    static QString scramble(const QString &token);
};

} // namespace velunto::sandbox
