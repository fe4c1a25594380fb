#pragma once

#include <QString>

namespace velunto::sandbox {

// Random texts from the system's secure generator.
class RandomText
{
public:
    // 2 * byteCount lower-case hexadecimal digits.
    static QString hex(int byteCount);
    static QString digits(int count);
};

} // namespace velunto::sandbox
