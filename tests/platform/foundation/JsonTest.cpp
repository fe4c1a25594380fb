/*
 * Tests the loose readers boolValue, intValue, doubleValue and stringValue, the map-key lookups
 * that fall back to an empty container, an empty string or 0, and parseJson. parseJson must give
 * no value for malformed text and a QVariant tree otherwise. The first table fixes the rule for
 * each kind of input in one row.
 */
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>
#include <limits>

using namespace velunto::foundation;

namespace {

// One row: an input and what each of the four conversions must give for it.
struct Conversion
{
    QVariant input;
    bool asBool;
    qint64 asInt;
    double asDouble;
    QString asString;
};

} // namespace

TEST(Json, LooseConversionsOfEveryKindOfValue)
{
    constexpr qint64 maxInt = std::numeric_limits<qint64>::max();
    // Doubles truncate toward zero for intValue: 2.5 gives 2 and -2.9 gives -2. Beyond the qint64
    // range they clamp, so 1e20 gives maxInt. Strings are read from a leading number: " -1.5kg"
    // gives -1 and -1.5, "2e3" gives 2 and 2000. A numeric string is true when its integer part is
    // non-zero ("0.5" is false, "1.50" true), while the double 0.1 is true. "true", "YES" and "y"
    // are true. A non-ASCII digit is no number. Null, maps and lists give false, 0 and "".
    const QList<Conversion> table{
        {true, true, 1, 1.0, "1"},
        {false, false, 0, 0.0, "0"},
        {qlonglong(0), false, 0, 0.0, "0"},
        {qlonglong(42), true, 42, 42.0, "42"},
        {-7, true, -7, -7.0, "-7"},
        {qlonglong(20261214000001), true, 20261214000001, 20261214000001.0, "20261214000001"},
        {3.0, true, 3, 3.0, "3"},
        {2.5, true, 2, 2.5, "2.5"},
        {-2.9, true, -2, -2.9, "-2.9"},
        {0.1, true, 0, 0.1, "0.1"},
        {1e20, true, maxInt, 1e20, "1e+20"},
        {"1", true, 1, 1.0, "1"},
        {"true", true, 0, 0.0, "true"},
        {"YES", true, 0, 0.0, "YES"},
        {"y", true, 0, 0.0, "y"},
        {"no", false, 0, 0.0, "no"},
        {"0", false, 0, 0.0, "0"},
        {"007", true, 7, 7.0, "007"},
        {"1.50", true, 1, 1.5, "1.50"},
        {"0.5", false, 0, 0.5, "0.5"},
        {" -1.5kg", true, -1, -1.5, " -1.5kg"},
        {"2e3", true, 2, 2000.0, "2e3"},
        {"abc", false, 0, 0.0, "abc"},
        {"", false, 0, 0.0, ""},
        {"99999999999999999999", true, maxInt, 1e20, "99999999999999999999"},
        {"-99999999999999999999", true, std::numeric_limits<qint64>::min(), -1e20, "-99999999999999999999"},
        {"٣", false, 0, 0.0, "٣"},
        {QVariant(), false, 0, 0.0, ""},
        {QVariant::fromValue(nullptr), false, 0, 0.0, ""},
        {QVariantMap{{"a", 1}}, false, 0, 0.0, ""},
        {QVariantList{1}, false, 0, 0.0, ""},
    };
    for (const Conversion &row : table) {
        SCOPED_TRACE((row.input.typeName() + QStringLiteral(" ") + row.input.toString()).toStdString());
        EXPECT_EQ(boolValue(row.input), row.asBool);
        EXPECT_EQ(intValue(row.input), row.asInt);
        EXPECT_DOUBLE_EQ(doubleValue(row.input), row.asDouble);
        EXPECT_EQ(stringValue(row.input), row.asString);
    }
}

// A container comes back only when the key holds that kind. The wrong kind, a JSON null or a
// missing key gives an empty one. boolValue of a map entry is false.
TEST(Json, ContainersReadAsThemselvesOrEmpty)
{
    const QVariantMap record{{"data", QVariantMap{{"all", "Y"}}},
                             {"rows", QVariantList{1, 2}},
                             {"text", "x"},
                             {"nothing", QVariant::fromValue(nullptr)}};
    EXPECT_EQ(mapValue(record, "data"), (QVariantMap{{"all", "Y"}}));
    EXPECT_EQ(listValue(record, "rows"), (QVariantList{1, 2}));
    for (const QString key : {"rows", "text", "nothing", "missing"})
        EXPECT_TRUE(mapValue(record, key).isEmpty()) << key.toStdString();
    for (const QString key : {"data", "text", "nothing", "missing"})
        EXPECT_TRUE(listValue(record, key).isEmpty()) << key.toStdString();
    EXPECT_EQ(stringValue(record, "missing"), "");
    EXPECT_EQ(intValue(record, "missing"), 0);
    EXPECT_FALSE(boolValue(record, "data"));
}

TEST(Json, ParseRejectsEmptyAndMalformedText)
{
    // Besides cut-off text and trailing commas, the list has a second value after the first ("1
    // 2", "1,2"), single quotes and unquoted keys. A lenient reader would accept all of these.
    for (const char *text :
         {"", "   ", "{", "[1,]", "{\"a\":}", "1 2", "1,2", "]", "1],[2", "nul", "'a'", "{a:1}"})
        EXPECT_FALSE(parseJson(text).has_value()) << text;
}

TEST(Json, ParseGivesObjectsArraysAndScalars)
{
    // The 14-digit id must parse as LongLong, so it prints back exactly, while 0.5 stays a double.
    const auto object =
        parseJson(R"({"status":1,"data":[{"id":20261214000001,"amount":"12.50","rate":0.5}]})");
    ASSERT_TRUE(object.has_value());
    const QVariantMap row = mapValue(listValue(mapValue(*object), "data").value(0));
    EXPECT_EQ(row.value("id").typeId(), QMetaType::LongLong);
    EXPECT_EQ(stringValue(row, "id"), "20261214000001");
    EXPECT_EQ(row.value("rate"), QVariant(0.5));
    EXPECT_TRUE(boolValue(*object->toMap().find("status")));

    // A scalar alone is a whole document. "null" gives a present optional holding a null QVariant,
    // unlike malformed text, which gives none.
    EXPECT_EQ(parseJson(" \"任务\" "), QVariant("任务"));
    EXPECT_EQ(parseJson("12")->typeId(), QMetaType::LongLong);
    EXPECT_EQ(parseJson("12.5"), QVariant(12.5));
    EXPECT_EQ(parseJson("true"), QVariant(true));
    const auto null = parseJson("null");
    ASSERT_TRUE(null.has_value());
    EXPECT_TRUE(null->isNull());
    EXPECT_EQ(parseJson("[]"), QVariant(QVariantList{}));
}
