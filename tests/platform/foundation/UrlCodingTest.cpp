/*
 * Tests three URL encoders. encodeQueryValue percent-encodes all but unreserved characters.
 * escapeUrl encodes only what may not stand in a URL and keeps valid escapes. formBody joins
 * name=value pairs, with reserved characters and spaces encoded.
 */
#include "platform/foundation/UrlCoding.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace velunto::foundation;

TEST(UrlCoding, QueryValuesAreEncodedWhole)
{
    // Non-ASCII text is encoded as its UTF-8 bytes. A percent sign is always encoded, so "%41" is
    // not taken for an escape.
    const QList<std::pair<QString, QString>> table{
        {"a b", "a%20b"},
        {"a+b&c=d#e/f?g", "a%2Bb%26c%3Dd%23e%2Ff%3Fg"},
        {"中文", "%E4%B8%AD%E6%96%87"},
        {"-._~Az09", "-._~Az09"},
        {"%41", "%2541"},
    };
    for (const auto &[value, encoded] : table)
        EXPECT_EQ(UrlCoding::encodeQueryValue(value), encoded) << value.toStdString();
}

TEST(UrlCoding, WholeUrlEscapingKeepsWhatIsLegal)
{
    // A percent sign followed by two hex digits is kept as an escape, in either case; any other
    // percent becomes %25. That keeps escaping idempotent, as the second check requires.
    const QList<std::pair<QString, QString>> table{
        {"http://h:80/a/b?x=1&y=2+3#top", "http://h:80/a/b?x=1&y=2+3#top"},
        {"http://h/p?q=a b", "http://h/p?q=a%20b"},
        {"http://h/p?q=%41%e4", "http://h/p?q=%41%e4"},
        {"http://h/搜索?k=中", "http://h/%E6%90%9C%E7%B4%A2?k=%E4%B8%AD"},
        {"http://h/?a=\"x\"<y>|{z}", "http://h/?a=%22x%22%3Cy%3E%7C%7Bz%7D"},
        {"http://h/100%", "http://h/100%25"},
        {"http://h/%4G%2", "http://h/%254G%252"},
    };
    for (const auto &[url, escaped] : table) {
        EXPECT_EQ(UrlCoding::escapeUrl(url), escaped) << url.toStdString();
        EXPECT_EQ(UrlCoding::escapeUrl(escaped), escaped) << "escaped twice: " << url.toStdString();
    }
}

TEST(UrlCoding, FormBodyEncodesPlusAndDecodesToTheSameFields)
{
    const QList<QPair<QString, QString>> fields{
        {"tel", "138 0000"}, {"content", "1+1=2 & 中"}, {"empty", ""}};
    const QByteArray body = UrlCoding::formBody(fields);
    // A space becomes %20, not +, and + becomes %2B, so decoding gives back the exact field
    // values.
    EXPECT_EQ(body, "tel=138%200000&content=1%2B1%3D2%20%26%20%E4%B8%AD&empty=");
    const QUrlQuery decoded(QString::fromLatin1(body));
    for (const auto &[name, value] : fields)
        EXPECT_EQ(decoded.queryItemValue(name, QUrl::FullyDecoded), value) << name.toStdString();
}
