#include "Analytics.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessReset.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace velunto::services {

namespace {

bool looksSecret(const QString &name)
{
    const QString lower = name.toLower();
    return lower.contains(QLatin1String("password")) || lower.contains(QLatin1String("token")) ||
           lower.contains(QLatin1String("secret"));
}

} // namespace

Analytics &Analytics::shared()
{
    static Analytics analytics;
    return analytics;
}

namespace {
// Not started, so events are dropped until the launch starts it.
const foundation::ProcessReset::Entry kAnalyticsReset(foundation::ProcessReset::Stage::Platform,
                                                      [] { Analytics::shared() = Analytics(); });
} // namespace

QString Analytics::logFilePath()
{
    return QDir(foundation::Paths::dataDir()).filePath(QStringLiteral("analytics.jsonl"));
}

void Analytics::start(const QString &appKey, int reportPolicy, const QString &appVersion)
{
    m_started = true;
    m_appKey = appKey;
    m_reportPolicy = reportPolicy;
    m_appVersion = appVersion;
    write({{"type", "start"}, {"policy", reportPolicy}});
}

void Analytics::event(const QString &name, const QVariantMap &attributes)
{
    if (!m_started)
        return;
    QVariantMap cleaned = attributes;
    for (auto attribute = cleaned.begin(); attribute != cleaned.end(); ++attribute) {
        if (looksSecret(attribute.key()))
            attribute.value() = QStringLiteral("***");
    }
    write({{"type", "event"}, {"event", name}, {"attributes", cleaned}});
}

void Analytics::write(const QVariantMap &fields)
{
    QVariantMap line = fields;
    line.insert("time", foundation::Clock::current().currentDateTime().toString(Qt::ISODateWithMs));
    line.insert("version", m_appVersion);
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(line)).toJson(QJsonDocument::Compact);
    QFile file(logFilePath());
    // What the user did is theirs alone; a file an older version left open to others is closed up too.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (file.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly)) {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        if (file.permissions() & others)
            file.setPermissions(ownerOnly);
        file.write(json + '\n');
    }
    if (m_logEnabled)
        qInfo().noquote() << "Analytics:" << QString::fromUtf8(json);
}

} // namespace velunto::services
