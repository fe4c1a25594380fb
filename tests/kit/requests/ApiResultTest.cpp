/*
 * Checks how a raw ApiReply becomes a typed ApiResult, and how ApiCall adds the stored access
 * token to request fields. `of` and apiOutcomeOf give a value only for an answered envelope whose
 * status is true. `ofAnswer` gives one for any answered reply. A refusal is reported only for an
 * envelope whose status is false. The path list keeps the paths it is given, unchanged and in
 * order.
 */
#include "kit/requests/ApiResult.h"
#include "kit/requests/ApiCall.h"
#include "kit/requests/ApiPathList.h"
#include "platform/foundation/UserDefaults.h"
#include "support/screen/ScreenTest.h"

namespace velunto::testing {
namespace {

namespace ApiResultTestCases {

// A reply body in the server's envelope shape, whose data is always the string "words".
QVariantMap envelope(bool status)
{
    return {{QStringLiteral("status"), status}, {QStringLiteral("data"), QStringLiteral("words")}};
}

} // namespace ApiResultTestCases

using ApiResultTest = ScreenTest;

// One shape for every request: a value only for an accepted reply (or any answered one, for a reply without
// an envelope), and a refusal only for an envelope that says no.
TEST_F(ApiResultTest, AValueComesWithAnAcceptedReplyAndARefusalWithAnEnvelopeThatSaysNo)
{
    using ApiResultTestCases::envelope;
    // `accepted` is the expected value for `of` and apiOutcomeOf, `answered` for ofAnswer, and
    // `refusal` for isRefusal.
    const struct
    {
        const char *name;
        kit::ApiReply reply;
        bool accepted;
        bool answered;
        bool refusal;
    } cases[] = {
        {"accepted", kit::ApiReply::answered(envelope(true)), true, true, false},
        {"refused", kit::ApiReply::answered(envelope(false)), false, true, true},
        {"a list, no envelope", kit::ApiReply::answered(QVariantList{1, 2}), false, true, false},
        {"unreadable", kit::ApiReply::unreadable(200), false, false, false},
        {"lost, with an accepting body", kit::ApiReply::networkFailed(500, envelope(true)), false, false,
         false},
    };
    // The reader sees the whole reply and takes its data as a string; for the list case ofAnswer
    // still yields a value, which is an empty string.
    const auto readData = [](const kit::ApiReply &reply) { return reply.data().toString(); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = kit::ApiResult<QString>::of(c.reply, readData);
        EXPECT_EQ(result.value.has_value(), c.accepted);
        EXPECT_EQ(result.value.value_or(QString()), c.accepted ? QStringLiteral("words") : QString());
        EXPECT_EQ(result.isRefusal(), c.refusal);
        EXPECT_EQ(kit::apiOutcomeOf(c.reply).value.has_value(), c.accepted);
        EXPECT_EQ(kit::ApiResult<QString>::ofAnswer(c.reply, readData).value.has_value(), c.answered);
    }
    // A reader that finds nothing readable leaves an accepted reply without a value.
    const auto empty = kit::ApiResult<int>::of(kit::ApiReply::answered(envelope(true)),
                                               [](const kit::ApiReply &) { return std::optional<int>(); });
    // An accepted envelope is not a refusal, so a reader that returns nothing leaves neither a
    // value nor a refusal.
    EXPECT_FALSE(empty.value.has_value());
    EXPECT_FALSE(empty.isRefusal());
}

TEST_F(ApiResultTest, TheTokenGoesAlongAsStoredOrOnlyWhenStored)
{
    auto &defaults = foundation::UserDefaults::standard();
    // The defaults are shared across tests, so the token is removed to start signed out whatever
    // ran before.
    defaults.removeObjectForKey(kit::ApiCall::tokenField());
    const QVariantMap fields{{QStringLiteral("page"), QStringLiteral("1")}};
    // withToken always adds the token field, empty when nothing is stored, while withStoredToken
    // adds it only when a token is stored.
    EXPECT_EQ(kit::ApiCall::withToken(fields).value(kit::ApiCall::tokenField()), QString());
    EXPECT_TRUE(kit::ApiCall::withToken(fields).contains(kit::ApiCall::tokenField()));
    EXPECT_EQ(kit::ApiCall::withStoredToken(fields), fields);

    defaults.setObject(kit::ApiCall::tokenField(), QStringLiteral("t-1"));
    QVariantMap expected = fields;
    // The stored token goes in under "access_token", the same key tokenField() names.
    expected.insert(QStringLiteral("access_token"), QStringLiteral("t-1"));
    EXPECT_EQ(kit::ApiCall::withToken(fields), expected);
    EXPECT_EQ(kit::ApiCall::withStoredToken(fields), expected);
}

TEST_F(ApiResultTest, APathListHoldsItsPathsInTheOrderTheyWereDefined)
{
    kit::ApiPathList list;
    // add returns the path exactly as given, trailing '?' included.
    const QString first = list.add(QStringLiteral("/A/First?"));
    const QString second = list.add(QStringLiteral("/B/Second"));
    EXPECT_EQ(first, QStringLiteral("/A/First?"));
    EXPECT_EQ(list.paths(), (QStringList{first, second}));
}

} // namespace
} // namespace velunto::testing
