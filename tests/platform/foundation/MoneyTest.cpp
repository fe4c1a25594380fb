/*
 * Tests Money, an amount kept as a whole count of fen, where 12.5 becomes 1250. fromValue and
 * fromString build it from text or numbers, and toString prints it with two decimals. The table
 * fixes rounding and which inputs give no value. The second test checks that arithmetic and
 * ordering work on fen exactly.
 */
#include "platform/foundation/Money.h"

#include <gtest/gtest.h>

using namespace velunto::foundation;

namespace {

// fen is empty when fromValue must refuse the input; formatted is then not checked.
struct MoneyCase
{
    QVariant input;
    std::optional<qint64> fen;
    QString formatted;
};

} // namespace

TEST(Money, ParsesTextAndNumbersExactly)
{
    // A third decimal rounds half away from zero: 1.005 gives 101 and -1.005 gives -101. Refused:
    // exponents, commas, currency signs, a lone "." or "+", booleans, null and maps. A count that
    // overflows is refused too: 2^62 times 100 passes the qint64 range.
    const QList<MoneyCase> table{
        {"12.5", 1250, "12.50"},
        {"0.10", 10, "0.10"},
        {"12", 1200, "12.00"},
        {"-3.05", -305, "-3.05"},
        {".5", 50, "0.50"},
        {"12.", 1200, "12.00"},
        {" 7.00 ", 700, "7.00"},
        {"1.005", 101, "1.01"},
        {"1.004", 100, "1.00"},
        {"-1.005", -101, "-1.01"},
        {"-0.01", -1, "-0.01"},
        {12.5, 1250, "12.50"},
        {12, 1200, "12.00"},
        {qlonglong(-3), -300, "-3.00"},
        // Through float arithmetic these come out one fen short.
        {0.29, 29, "0.29"},
        {1.005, 101, "1.01"},
        {1e-7, 0, "0.00"},
        {"abc", std::nullopt, ""},
        {"", std::nullopt, ""},
        {".", std::nullopt, ""},
        {"+", std::nullopt, ""},
        {"1.2.3", std::nullopt, ""},
        {"1e3", std::nullopt, ""},
        {"12,5", std::nullopt, ""},
        {"¥12", std::nullopt, ""},
        {"99999999999999999999", std::nullopt, ""},
        {qlonglong(1) << 62, std::nullopt, ""},
        {true, std::nullopt, ""},
        {QVariant(), std::nullopt, ""},
        {QVariantMap{}, std::nullopt, ""},
    };
    for (const MoneyCase &row : table) {
        SCOPED_TRACE((row.input.typeName() + QStringLiteral(" ") + row.input.toString()).toStdString());
        const std::optional<Money> money = Money::fromValue(row.input);
        ASSERT_EQ(money.has_value(), row.fen.has_value());
        if (money) {
            EXPECT_EQ(money->fen(), *row.fen);
            EXPECT_EQ(money->toString(), row.formatted);
        }
    }
}

TEST(Money, SumsAreExact)
{
    // As doubles, 0.1 + 0.2 differs from 0.3. As fen, 10 + 20 = 30 equals fromValue(0.3) exactly.
    const Money sum = *Money::fromValue(0.1) + *Money::fromValue(0.2);
    EXPECT_EQ(sum, *Money::fromValue(0.3));
    EXPECT_EQ(sum.toString(), "0.30");
    EXPECT_EQ((Money::fromFen(500) - Money::fromFen(1250)).toString(), "-7.50");
    EXPECT_LT(Money::fromFen(999), *Money::fromString("10"));
    EXPECT_GT(Money::fromFen(1), Money());
}
