/*
 * Loads key-value settings in layers: a defaults file, then an optional file named by --config,
 * then environment variables and command-line options, each layer overriding the one before. Files
 * are read as simple INI-like lines. The known keys, plus every key read from a file, are then
 * looked up as VELUNTO_ variables and -- options. A platform-stage ProcessReset entry empties the
 * shared instance.
 */
#include "Config.h"
#include "ProcessReset.h"

#include <QFile>
#include <QLoggingCategory>

namespace velunto::foundation {

namespace {

Q_LOGGING_CATEGORY(configLog, "velunto.config")

QString environmentName(const QString &key)
{
    // api_base becomes VELUNTO_API_BASE.
    return QStringLiteral("VELUNTO_") + key.toUpper();
}

QString optionName(const QString &key)
{
    // api_base becomes --api-base.
    return QStringLiteral("--") + QString(key).replace(u'_', u'-');
}

QString unquoted(const QString &text)
{
    // Removes one pair of surrounding double quotes; a lone quote character is kept as it is.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    return text;
}

// The value of `--name VALUE` or `--name=VALUE`, the last one given winning; null when absent.
QString optionValue(const QStringList &arguments, const QString &name)
{
    QString found;
    // Index 0 is the program name and is skipped. A bare name in last place, with no value after
    // it, is ignored.
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument == name && index + 1 < arguments.size())
            found = arguments.at(++index);
        else if (argument.startsWith(name + u'='))
            found = argument.mid(name.size() + 1);
    }
    return found;
}

} // namespace

Config &Config::shared()
{
    static Config config;
    return config;
}

namespace {
// Nothing is set before the launch loads the settings.
const ProcessReset::Entry kConfigReset(ProcessReset::Stage::Platform, [] { Config::shared() = Config(); });
} // namespace

const QStringList &Config::knownKeys()
{
    static const QStringList keys{QStringLiteral("api_base"),      QStringLiteral("secure_api_base"),
                                  QStringLiteral("cdn_base"),      QStringLiteral("upload_url"),
                                  QStringLiteral("push_url"),      QStringLiteral("ca_file"),
                                  QStringLiteral("client_id"),     QStringLiteral("client_secret"),
                                  QStringLiteral("share_app_key"), QStringLiteral("analytics_app_key"),
                                  QStringLiteral("official_site")};
    return keys;
}

void Config::load(const QString &defaultsFile, const QStringList &arguments)
{
    // Clearing first makes a reload start fresh instead of mixing in earlier values.
    m_values.clear();
    readFile(defaultsFile);
    const QString configFile = optionValue(arguments, QStringLiteral("--config"));
    if (!configFile.isNull())
        readFile(configFile);

    // Keys found only in files still get environment and option overrides. Unknown keys that
    // appear only in the environment or on the command line are ignored.
    QStringList keys = knownKeys();
    for (auto entry = m_values.cbegin(); entry != m_values.cend(); ++entry) {
        if (!keys.contains(entry.key()))
            keys.append(entry.key());
    }
    for (const QString &key : std::as_const(keys)) {
        const QString name = environmentName(key);
        // For each key the option is applied after the environment variable, so the command line
        // wins.
        if (qEnvironmentVariableIsSet(name.toLatin1().constData()))
            m_values.insert(key, qEnvironmentVariable(name.toLatin1().constData()));
        const QString option = optionValue(arguments, optionName(key));
        if (!option.isNull())
            m_values.insert(key, option);
    }
}

void Config::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // An unreadable file is logged and skipped, and loading goes on with the other layers.
        qCWarning(configLog) << "cannot read settings file" << path;
        return;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Comments and section headers are skipped. Sections do not separate keys, so a later
        // duplicate key overwrites an earlier one.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') || line.startsWith(u'['))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines with no '=' as well as lines that begin with '=', which have an empty key.
        if (equals <= 0)
            continue;
        m_values.insert(line.left(equals).trimmed(), unquoted(line.mid(equals + 1).trimmed()));
    }
}

} // namespace velunto::foundation
