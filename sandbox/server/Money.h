#pragma once

#include <QString>

namespace velunto::sandbox {

// Amounts of money are kept in fen (integer hundredths of a yuan), never in floating point.
class Money
{
public:
    // "12", "12.5" or "12.50" in fen; -1 when the text is not such an amount.
    static qint64 parseFen(const QString &text);
};

} // namespace velunto::sandbox
