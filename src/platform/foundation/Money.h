#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace velunto::foundation {

// An amount of money held exactly, in fen (hundredths of a yuan). Amounts never pass through floating
// point arithmetic: text is read digit by digit, and a JSON number is read through its shortest decimal
// text, so "0.10" and 0.1 are both exactly 10 fen.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromFen(qint64 fen) { return Money(fen); }

    // Reads "12.5", "0.10", "-3", ".5" or a number (12.5, 12). Digits beyond the second decimal round
    // half up (away from zero). Nothing for anything else: garbage, blanks only, exponents in text,
    // booleans, containers, or amounts beyond the range.
    static std::optional<Money> fromValue(const QVariant &value);
    static std::optional<Money> fromString(const QString &text);

    constexpr qint64 fen() const { return m_fen; }
    // Two decimals always: "12.50", "-0.10", "0.00".
    QString toString() const;

    constexpr Money operator+(Money other) const { return Money(m_fen + other.m_fen); }
    constexpr Money operator-(Money other) const { return Money(m_fen - other.m_fen); }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 fen) : m_fen(fen) {}

    qint64 m_fen = 0;
};

} // namespace velunto::foundation
