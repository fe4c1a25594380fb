/*
 * Tests Config's layered loading and the folder choice in Paths. Config::load reads a defaults
 * file, then the --config file, then VELUNTO_ environment variables, then command-line options,
 * and each later layer wins. A new load drops values set by setValue. Paths takes its data folder
 * from setDataDir, then VELUNTO_DATA_DIR, then the platform's location. ScopedEnvironment keeps
 * each test from leaving environment changes behind.
 */
#include "platform/foundation/Config.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velunto::foundation;

namespace {

// Sets (or, given a null value, unsets) environment variables for the length of a test, restoring what was
// there before.
class ScopedEnvironment
{
public:
    // For each variable it records first whether it was set and its old value; a null QString
    // unsets the variable, while any other string, even an empty one, sets it.
    ScopedEnvironment(std::initializer_list<std::pair<const char *, QString>> variables)
    {
        for (const auto &[name, value] : variables) {
            // qgetenv gives an empty array for an unset variable, so wasSet is what tells unset
            // apart from set to empty.
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value.toUtf8());
        }
    }
    ~ScopedEnvironment()
    {
        // Each saved variable gets its old value back, or is unset again if it had none.
        for (const Saved &saved : std::as_const(m_saved)) {
            if (saved.wasSet)
                qputenv(saved.name.constData(), saved.value);
            else
                qunsetenv(saved.name.constData());
        }
    }

private:
    struct Saved
    {
        QByteArray name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    QFile file(dir.filePath(name));
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // The file is flushed and closed when it goes out of scope, before the caller reads it through
    // the returned path.
    return file.fileName();
}

} // namespace

TEST(Config, LaterLayersOverrideEarlierOnes)
{
    QTemporaryDir dir;
    const QString defaults = writeFile(dir, "defaults.conf",
                                       "; the defaults\n"
                                       "[general]\n"
                                       "api_base = http://file\n"
                                       "cdn_base=http://file/cdn\n"
                                       "upload_url=http://file/upload\n"
                                       "push_url=ws://file\n"
                                       "client_id=ios\n"
                                       "client_secret=\"a=b\"\n"
                                       "extra=from-file\n");
    const QString local =
        writeFile(dir, "local.conf", "cdn_base=http://local/cdn\nupload_url=http://local/upload\n");
    // The environment name is the key in upper case with a VELUNTO_ prefix, so upload_url is read
    // from VELUNTO_UPLOAD_URL.
    const ScopedEnvironment environment{{"VELUNTO_UPLOAD_URL", "http://env/upload"},
                                        {"VELUNTO_API_BASE", "http://env"},
                                        {"VELUNTO_EXTRA", "from-env"}};
    Config config;
    // Options come both as "--api-base value" and as "--push-url=value", with dashes read as
    // underscores; --config and --screen are used as options and not kept as settings.
    config.load(defaults, {"velunto", "--config", local, "--api-base", "http://cli", "--screen", "320x568",
                           "--push-url=ws://cli"});

    const QList<std::pair<QString, QString>> expected{
        {"api_base", "http://cli"},          // file < env < command line
        {"cdn_base", "http://local/cdn"},    // file < --config file
        {"upload_url", "http://env/upload"}, // --config file < env
        {"push_url", "ws://cli"},            // --key=value form
        {"client_id", "ios"},                // file only
        {"client_secret", "a=b"},            // quotes removed, '=' kept
        {"extra", "from-env"},               // keys named by a file take the environment too
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(config.value(key), value) << key.toStdString();
    // No layer names share_app_key, so it stays absent.
    EXPECT_FALSE(config.contains("share_app_key"));
    EXPECT_FALSE(config.contains("screen"));
    EXPECT_FALSE(config.contains("config"));

    config.setValue("share_app_key", "k");
    EXPECT_EQ(config.value("share_app_key"), "k");
    // Loading again with only the program name still reads the environment, which is still set,
    // and forgets the value from setValue.
    config.load(defaults, {"velunto"});
    EXPECT_EQ(config.value("api_base"), "http://env");
    EXPECT_FALSE(config.contains("share_app_key"));
}

TEST(Config, ShippedDefaultsNameEverySetting)
{
    Config config;
    // VELUNTO_SOURCE_DIR is a string macro joined to the path at compile time.
    config.load(VELUNTO_SOURCE_DIR "/resources/velunto.conf", {"velunto"});
    for (const QString &key : Config::knownKeys())
        EXPECT_TRUE(config.contains(key)) << key.toStdString();
    // No token goes over the wire in the clear by default.
    for (const char *key : {"api_base", "secure_api_base", "cdn_base", "upload_url"})
        EXPECT_TRUE(config.value(key).startsWith("https://127.0.0.1")) << key;
    EXPECT_TRUE(config.value("push_url").startsWith("wss://127.0.0.1"));
}

TEST(Paths, DataFolderComesFromTheOptionThenTheEnvironmentThenThePlatform)
{
    QTemporaryDir dir;
    const QString fromOption = dir.filePath("option");
    const QString fromEnvironment = dir.filePath("env");
    // The platform's folder, moved into the temporary one.
    const ScopedEnvironment platform{{"XDG_DATA_HOME", dir.filePath("xdg")}, {"VELUNTO_DATA_DIR", QString()}};
    {
        const ScopedEnvironment environment{{"VELUNTO_DATA_DIR", fromEnvironment}};
        EXPECT_EQ(Paths::dataDir(), fromEnvironment);
        // setDataDir outranks the environment, and the Caches folder under it is created.
        Paths::setDataDir(fromOption);
        EXPECT_EQ(Paths::dataDir(), fromOption);
        EXPECT_EQ(Paths::cachesDir(), fromOption + "/Caches");
        EXPECT_TRUE(QDir(fromOption + "/Caches").exists());
        // An empty string clears the override, so the environment applies again.
        Paths::setDataDir(QString());
        EXPECT_EQ(Paths::dataDir(), fromEnvironment);
    }
    // After the inner scope unsets VELUNTO_DATA_DIR, the platform's location is used.
    EXPECT_EQ(Paths::dataDir(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    EXPECT_TRUE(Paths::dataDir().startsWith(dir.filePath("xdg")));
}
