/*
 * Checks, with one URL per case, that ShareKit's handleOpenUrl claims only some URLs and turns
 * down the rest.
 */
#include "platform/services/ShareKit.h"

#include <gtest/gtest.h>

using velunto::services::ShareKit;

TEST(ShareKit, HandlesOnlyUrlsOfItsChannels)
{
    const ShareKit kit;
    // Each case pairs a URL with whether the kit should handle it; the URL is printed on failure.
    const std::vector<std::pair<const char *, bool>> cases = {
        {"wx1234567890abcdef://platformId=wechat", true},
        {"tencent100424468://qzapp/mqzone/0", true},
        {"QQ05FB8B52://response_from_qq?source=qq", true},
        {"mqq://im/chat?chat_type=wpa&uin=1", false},
        {"https://example.com/wx", false},
        {"velunto://open", false},
    };
    for (const auto &[url, handled] : cases)
        EXPECT_EQ(kit.handleOpenUrl(QUrl(QString::fromLatin1(url))), handled) << url;
}
