/*
 * Builds exact fen amounts from text or variants and formats them back. fromValue sends strings
 * and doubles on to fromString, so rounding and range checks happen in one place; plain integer
 * types are scaled by 100 directly. Each multiplication and addition is overflow-checked, and an
 * overflow gives no amount rather than a wrapped one.
 */
#include "Money.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace velunto::foundation {

namespace {

// Unsigned long, unsigned 64-bit and char types are left out, so such variants give no amount.
bool isPlainIntegerType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<Money> Money::fromValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return fromString(value.toString());
    if (isPlainIntegerType(value)) {
        qint64 fen = 0;
        // 12 becomes 1200 fen; an integer whose fen count would not fit in qint64 gives nothing.
        if (__builtin_mul_overflow(value.toLongLong(), qint64(100), &fen))
            return std::nullopt;
        return Money(fen);
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        // The shortest text that reads back as the same double is the decimal the sender wrote.
        return fromString(QString::number(number, 'f', QLocale::FloatingPointShortest));
    }
    return std::nullopt;
}

std::optional<Money> Money::fromString(const QString &text)
{
    static const QRegularExpression amount(QStringLiteral(R"(^\s*([+-]?)([0-9]*)(?:\.([0-9]*))?\s*$)"));
    const QRegularExpressionMatch match = amount.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    // Both halves of the pattern may be empty, so "5." and ".5" match; this rejects a lone sign, a
    // lone dot or blanks only.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;

    qint64 fen = 0;
    for (const QChar digit : whole) {
        if (__builtin_mul_overflow(fen, qint64(10), &fen) ||
            __builtin_add_overflow(fen, digit.digitValue(), &fen))
            return std::nullopt;
    }
    // The first two fraction digits, zero-filled: ".5" gives 50. "0.105" takes 10 and its third
    // digit rounds it up to 11; digits after the third are ignored, so "0.1049" stays 10.
    const QString cents = (fraction.left(2) + QStringLiteral("00")).left(2);
    const bool roundsUp = fraction.size() > 2 && fraction.at(2) >= u'5';
    if (__builtin_mul_overflow(fen, qint64(100), &fen) ||
        __builtin_add_overflow(fen, cents.toLongLong(), &fen) ||
        __builtin_add_overflow(fen, roundsUp ? 1 : 0, &fen)) {
        return std::nullopt;
    }
    // The sign applies to the rounded magnitude, so rounding goes away from zero: "-0.105" is -11
    // fen. "-0" gives 0.
    return Money(match.captured(1) == u"-" ? -fen : fen);
}

QString Money::toString() const
{
    // Through the unsigned magnitude so that the most negative amount formats too.
    const quint64 magnitude = m_fen < 0 ? quint64(0) - quint64(m_fen) : quint64(m_fen);
    return QStringLiteral("%1%2.%3")
        .arg(m_fen < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace velunto::foundation
