#include "platform/foundation/PropertyList.h"
#include "sandbox/SandboxClient.h"
#include "support/SandboxProcess.h"

#include <QJsonArray>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace velunto::testing {
namespace {

struct Region
{
    QString code;
    QString writing; // the names from the province down, as the profile shows them
};

// The first of `keys` that `item` holds.
QString firstHeld(const QVariantMap &item, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (item.contains(key))
            return key;
    }
    return {};
}

// Every item of the area list at every level, with the path of names that leads to it.
void collect(const QVariantList &items, const QString &above, QList<Region> &regions)
{
    for (const QVariant &value : items) {
        const QVariantMap item = value.toMap();
        const QString name = item.value(firstHeld(item, {"state", "city", "area"})).toString();
        const QString writing = above.isEmpty() ? name : above + QLatin1Char(' ') + name;
        regions.append({item.value("num").toString(), writing});
        collect(item.value(firstHeld(item, {"cities", "areas"})).toList(), writing, regions);
    }
}

// Each place the app offers in its area picker is one the sandbox knows: the profile shows its name, not
// the bare code the sandbox falls back to.
TEST(ShippedAreaListTest, EveryCodeOfTheAreaListIsARegionOfTheSandbox)
{
    const std::optional<QVariant> list =
        foundation::PropertyList::readFile(QStringLiteral(VELUNTO_SOURCE_DIR "/resources/lists/area.plist"));
    ASSERT_TRUE(list);
    QList<Region> regions;
    collect(list->toList(), QString(), regions);
    ASSERT_GE(regions.size(), 20);

    SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.isReady()) << sandbox.errorText().toStdString();
    SandboxClient client(sandbox);
    const QString token = client.login(SandboxProcess::kDemoPhone, SandboxProcess::kDemoPassword)
                              .value("access_token")
                              .toString();
    ASSERT_FALSE(token.isEmpty());
    for (const Region &region : regions) {
        SCOPED_TRACE(region.writing.toStdString());
        ASSERT_FALSE(region.code.isEmpty());
        ASSERT_TRUE(client
                        .post(sandbox.apiBase() + "/User/Perfect?",
                              {{"access_token", token}, {"location", region.code}})
                        .json()
                        .value("status")
                        .toBool());
        const QJsonObject profile = client.get(sandbox.apiBase() + "/User/GetUserInfo?access_token=" + token)
                                        .json()
                                        .value("data")
                                        .toArray()
                                        .first()
                                        .toObject();
        EXPECT_EQ(profile.value("locationWriting").toString(), region.writing) << region.code.toStdString();
    }
}

} // namespace
} // namespace velunto::testing
