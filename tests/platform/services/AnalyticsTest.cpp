#include "platform/services/Analytics.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/VirtualClock.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velunto;
using velunto::services::Analytics;

TEST(Analytics, WritesOneJsonLinePerEventWithoutSecrets)
{
    foundation::VirtualClock clock;
    QTemporaryDir dataDir;
    foundation::Paths::setDataDir(dataDir.path());

    Analytics analytics;
    analytics.event("before_start");
    analytics.start("55a1f0c367e58e4d5b001c3a", 6, "1.0.0");
    analytics.setLogEnabled(true);
    analytics.event("share", {{"channel", "qq"}, {"access_token", "abc123"}, {"password", "pw"}});

    QFile file(Analytics::logFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains("55a1f0c367e58e4d5b001c3a"));
    EXPECT_FALSE(content.contains("abc123"));
    const QByteArrayList lines = content.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QVariantMap start = QJsonDocument::fromJson(lines[0]).object().toVariantMap();
    EXPECT_EQ(start.value("type"), "start");
    EXPECT_EQ(start.value("policy"), 6);
    EXPECT_EQ(start.value("version"), "1.0.0");
    const QVariantMap event = QJsonDocument::fromJson(lines[1]).object().toVariantMap();
    EXPECT_EQ(event.value("event"), "share");
    EXPECT_EQ(event.value("time"), clock.currentDateTime().toString(Qt::ISODateWithMs));
    EXPECT_EQ(event.value("attributes"),
              (QVariantMap{{"channel", "qq"}, {"access_token", "***"}, {"password", "***"}}));
    foundation::Paths::setDataDir(QString());
}
