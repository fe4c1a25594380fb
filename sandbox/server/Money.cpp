/*
 * Converts a decimal yuan amount to integer fen with one regular expression, with no floating
 * point involved.
 */
#include "server/Money.h"

#include <QRegularExpression>

namespace velunto::sandbox {

qint64 Money::parseFen(const QString &text)
{
    static const QRegularExpression money(QStringLiteral("^([0-9]{1,12})(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch match = money.match(text);
    if (!match.hasMatch())
        return -1;
    // Example: "12.5" captures "12" and "5", the fraction pads to "50", giving 1250; "12" pads an
    // empty fraction to "00". Signs, spaces or a third decimal fail the match.
    const QString fraction = match.captured(2).leftJustified(2, QLatin1Char('0'));
    return match.captured(1).toLongLong() * 100 + fraction.toLongLong();
}

} // namespace velunto::sandbox
