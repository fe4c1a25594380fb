#include "platform/services/DeviceInfo.h"
#include "platform/foundation/Paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace velunto;
using services::DeviceInfo;

namespace {
// The data folder a test points elsewhere is the default again after it, whatever the test's end.
class DeviceInfoTest : public ::testing::Test
{
protected:
    void TearDown() override { foundation::Paths::setDataDir(QString()); }
};
} // namespace

TEST_F(DeviceInfoTest, IdfaIsMadeOncePerInstallation)
{
    QTemporaryDir first;
    QTemporaryDir second;
    foundation::Paths::setDataDir(first.path());
    const QString idfa = DeviceInfo::idfa();
    EXPECT_FALSE(QUuid::fromString(idfa).isNull());
    EXPECT_EQ(idfa, idfa.toUpper());
    EXPECT_EQ(DeviceInfo::idfa(), idfa);
    const QString file = first.filePath("AdvertisingIdentifier");
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // Another installation gets its own; the first one keeps its own after a "restart".
    foundation::Paths::setDataDir(second.path());
    EXPECT_NE(DeviceInfo::idfa(), idfa);
    foundation::Paths::setDataDir(first.path());
    EXPECT_EQ(DeviceInfo::idfa(), idfa);

    // A damaged file is replaced by a new identifier, which then stays.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a uuid");
    damaged.close();
    const QString replaced = DeviceInfo::idfa();
    EXPECT_FALSE(QUuid::fromString(replaced).isNull());
    EXPECT_EQ(DeviceInfo::idfa(), replaced);
}
