/*
 * Tests ImageAddress::url, which joins a base web address and a key into a URL below that base, or
 * returns an empty, invalid URL to refuse. Each AddressCase pairs a key with the URL it should
 * encode to, where an empty expected string means refused. The parameterised test builds every key
 * against one fixed base.
 */
#include "platform/foundation/ImageAddress.h"

#include <gtest/gtest.h>

using velunto::foundation::ImageAddress;

namespace {

struct AddressCase
{
    const char *key;
    const char *expected; // empty: refused
};

// The key, control characters escaped, so that each case reads in test names and failures.
void PrintTo(const AddressCase &c, std::ostream *os)
{
    // std::dec is restored after each escape so that later numbers print in decimal.
    for (const char *p = c.key; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte == 0x7f)
            *os << "\\x" << std::hex << int(byte) << std::dec;
        else
            *os << *p;
    }
}

class ImageAddressTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(ImageAddressTest, BuildsAddressBelowTheBaseOrRefuses)
{
    const AddressCase &c = GetParam();
    const QUrl url =
        ImageAddress::url(QStringLiteral("https://cdn.example.com/img/"), QString::fromUtf8(c.key));
    // An empty expected string means the key must be refused, giving a URL that is both invalid
    // and empty.
    if (*c.expected == '\0') {
        EXPECT_FALSE(url.isValid()) << url.toString().toStdString();
        EXPECT_TRUE(url.isEmpty());
    } else {
        ASSERT_TRUE(url.isValid());
        // Comparing the encoded form checks the percent escapes themselves, and the host must stay
        // the base's host.
        EXPECT_EQ(url.toEncoded(), QByteArray(c.expected));
        EXPECT_EQ(url.host(), QStringLiteral("cdn.example.com"));
    }
}

// Accepted keys are percent-encoded: valid escapes are kept, a stray % becomes %25 and a colon
// becomes %3A, a leading slash is dropped, and ? starts a query in which ../ is allowed. Refused
// keys include an empty key, a lone slash, dot segments even when escaped, encoded slashes and
// backslashes, schemes, scheme-relative keys, a bare query, control characters and the
// right-to-left override.
const AddressCase kCases[] = {
    {"logo/abc123.png", "https://cdn.example.com/img/logo/abc123.png"},
    {"头像 1.jpg", "https://cdn.example.com/img/%E5%A4%B4%E5%83%8F%201.jpg"},
    {"a#b%20c%zz.png", "https://cdn.example.com/img/a%23b%20c%25zz.png"},
    {"%E5%A4%B4%E5%83%8F.jpg", "https://cdn.example.com/img/%E5%A4%B4%E5%83%8F.jpg"},
    {"a/b.jpg?imageView2/1/w/200", "https://cdn.example.com/img/a/b.jpg?imageView2/1/w/200"},
    {"a.jpg?x=头 1#y", "https://cdn.example.com/img/a.jpg?x=%E5%A4%B4%201%23y"},
    {"/avatar/7.png", "https://cdn.example.com/img/avatar/7.png"},
    {"a..b/.hidden", "https://cdn.example.com/img/a..b/.hidden"},
    {"photos/2024:05/x.png", "https://cdn.example.com/img/photos/2024%3A05/x.png"},
    {"", ""},
    {"..", ""},
    {"a/../../etc/passwd", ""},
    {"a/./b", ""},
    {"http://evil.example.com/x.png", ""},
    {"javascript:alert(1)", ""},
    {"HTTPS:x", ""},
    {"?x=1", ""},
    {"/", ""},
    {"a/%2e%2E/b", ""},
    {"a%2F..%2Fb", ""},
    {"a%5Cb", ""},
    {"a.jpg?x=../y", "https://cdn.example.com/img/a.jpg?x=../y"},
    {"//evil.example.com/x", ""},
    {"a\\..\\b", ""},
    {"a\nb", ""},
    {"a\tb", ""},
    {"a\x7f"
     "b",
     ""},
    {"a\u202Eb", ""},
};

INSTANTIATE_TEST_SUITE_P(Keys, ImageAddressTest, ::testing::ValuesIn(kCases));

TEST(ImageAddress, RefusesBasesThatAreNotWebAddresses)
{
    // Refused bases include an empty one, one without a scheme, file and ftp addresses, and one
    // with a query. An IP host with a port is accepted, and a slash is put between it and the key.
    for (const char *base :
         {"", "cdn.example.com", "file:///tmp", "ftp://cdn.example.com", "https://cdn/x?y=1"})
        EXPECT_FALSE(ImageAddress::url(QString::fromUtf8(base), QStringLiteral("a.png")).isValid()) << base;
    EXPECT_EQ(ImageAddress::url(QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("a.png")).toEncoded(),
              QByteArray("http://127.0.0.1:8080/a.png"));
}

} // namespace
